#pragma once

#include "ui/deck/RecordNamePreview.h"

#include <QWidget>

#include <optional>

// The name of the next file the deck will write, in painted runs: what the system decides (prefix
// and extension) in the label colour, what the deck decides (its time and number) dimmed, with a
// line under it saying which is which. Shows nothing when the name cannot be foreseen.
class RecordNamePreviewRow : public QWidget {
    Q_OBJECT
public:
    explicit RecordNamePreviewRow(QWidget *parent = nullptr);

    void setInputs(const QString &prefix, const QString &position, const QList<HyperDeckConfig::Clip> &clips,
                   const std::optional<QString> &deckPrefix, const std::optional<QString> &stamping);
    const std::optional<RecordNamePreview::Parts> &parts() const { return parts_; }
    QString firstLine() const;
    QString secondLine() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<RecordNamePreview::Parts> parts_;
    // What the shown parts were worked out from; only the newest clip's name counts.
    QStringList inputs_;
    bool computed_ = false;
};
