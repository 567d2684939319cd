#pragma once

#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;

// One row of a settings card: caption (with an optional symbol and footnote) on the leading side
// and the control on the trailing side; at the accessibility text sizes the control moves under
// the caption and takes the full width.
class SettingRow : public QWidget {
    Q_OBJECT
public:
    SettingRow(const QString &title, const std::optional<QString> &symbol,
               const std::optional<QString> &footnote, QWidget *control, QWidget *parent = nullptr);

    bool isStacked() const { return stacked_; }
    // A caption that names a port follows the port's new name; the row stays.
    void setTitle(const QString &title);
    QLabel *titleLabel() const { return title_; }
    QLabel *footnoteLabel() const { return footnote_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void fitControl();

    QWidget *label_;
    QLabel *title_;
    QLabel *footnote_ = nullptr;
    QWidget *control_;
    bool stacked_ = false;
    // The widest the control may be while its caption keeps one line; none set yet.
    int givenMaximum_ = QWIDGETSIZE_MAX;
};
