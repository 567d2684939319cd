#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class RecordPrefixDraft;
class RouterController;

// The deck's record prefix as an editable field: shows the deck's prefix while nobody edits,
// edits go into the draft, and Return, losing focus or turning inactive commit it. "Not reported"
// while the deck does not report a prefix.
class RecordPrefixField : public QWidget {
    Q_OBJECT
public:
    RecordPrefixField(RouterController &controller, RecordPrefixDraft &draft, QWidget *parent = nullptr);

    void setActive(bool active);
    bool isActive() const { return active_; }
    QLineEdit *lineEdit() const { return edit_; }
    QLabel *notReported() const { return missing_; }
    // Re-reads the controller (it follows the controller's `changed` by itself).
    void refresh();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDraft();
    void commit();

    RouterController &controller_;
    QPointer<RecordPrefixDraft> draft_;
    QLineEdit *edit_;
    QLabel *missing_;
    std::optional<QString> reported_;
    bool active_ = true;
};
