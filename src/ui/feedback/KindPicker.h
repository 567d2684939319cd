#pragma once

#include "reports/ReportVocabulary.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>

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

// The four report kinds as tiles, two by two (one column in the phone layout).
class KindPicker : public QWidget {
    Q_OBJECT
public:
    explicit KindPicker(ReportKind kind, bool phone = false, QWidget *parent = nullptr);

    ReportKind kind() const { return kind_; }
    void setKind(ReportKind kind);
    KindTile *tile(ReportKind kind) const { return tiles_[size_t(kind)]; }

Q_SIGNALS:
    void chosen(ReportKind kind);

private:
    ReportKind kind_;
    std::array<KindTile *, 4> tiles_{};
};
