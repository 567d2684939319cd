#pragma once

#include "drivers/camera/ColorDraft.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <optional>

class CameraMotion;
class QLabel;
class QSlider;
struct CameraFacts;

// The content of the "Colour" card: one slider per colour parameter the selected head declares.
// A drag writes a draft against the value the head reported when the drag began, the release sends
// its value once, and the draft lasts until the head reports another value than that one. A slider
// the operator holds is not moved by a report: another controller's change made meanwhile wins, and
// the release sends nothing.
class CameraColorCard : public QWidget {
    Q_OBJECT
public:
    using Drafts = QHash<ColorDraft::Key, ColorDraft>;

    CameraColorCard(CameraMotion &motion, Drafts &drafts, const CameraFacts &facts,
                    QWidget *parent = nullptr);
    void show(const CameraFacts &facts);

    struct Row {
        ColorParameter parameter;
        QSlider *slider = nullptr;
        QLabel *readout = nullptr;
        QWidget *line = nullptr;
    };
    const QList<Row> &rows() const { return rows_; }

    // The parameters the head declares, in their order.
    static QList<ColorParameter> declared(const CameraFacts &facts);
    static std::optional<int> reportedValue(const CameraFacts &facts, ColorParameter parameter);
    static int neutral(ColorParameter parameter);
    // Drops the selected head's drafts whose parameter the head now reports differently.
    static void retireAnsweredDrafts(Drafts &drafts, const CameraFacts &facts);
    // The declared parameters with their reported texts: drafts are retired whenever this changes.
    static QList<std::pair<ColorParameter, std::optional<QString>>> reportedColors(const CameraFacts &facts);

private:
    void showRow(const Row &row);
    void began(const Row &row);
    void moved(const Row &row, int value);
    void released(const Row &row);

    CameraMotion &motion_;
    Drafts &drafts_;
    QList<Row> rows_;
    qint64 head_ = 1;
    QHash<ColorParameter, std::optional<int>> reported_;
    // The parameters whose slider the operator holds, with what the head reported when that edit
    // began.
    QHash<ColorParameter, std::optional<int>> editFrom_;
};
