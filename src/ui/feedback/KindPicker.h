#pragma once

#include "reports/ReportVocabulary.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>

class EnvWatcher;
class QGridLayout;

// One painted tile of the kind picker: symbol, title and subtitle; checked while its kind is
// the chosen one, which is also what assistive technology reads as selected.
class KindTile : public QAbstractButton {
    Q_OBJECT
public:
    KindTile(ReportKind kind, QWidget *parent = nullptr);

    ReportKind kind() const { return kind_; }
    static QString title(ReportKind kind);
    static QString subtitle(ReportKind kind);
    static QString symbol(ReportKind kind);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReportKind kind_;
};

// The four report kinds as tiles, two by two; one column while the window's compact phone layout
// is in force (read from the environment, and followed when it changes).
class KindPicker : public QWidget {
    Q_OBJECT
public:
    explicit KindPicker(ReportKind kind, QWidget *parent = nullptr);

    ReportKind kind() const { return kind_; }
    void setKind(ReportKind kind);
    KindTile *tile(ReportKind kind) const { return tiles_[size_t(kind)]; }
    int columns() const { return columns_; }

Q_SIGNALS:
    void chosen(ReportKind kind);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void arrange(bool phone);

    ReportKind kind_;
    std::array<KindTile *, 4> tiles_{};
    QGridLayout *grid_;
    EnvWatcher *phone_;
    int columns_ = 0;
};
