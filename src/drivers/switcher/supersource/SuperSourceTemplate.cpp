#include "drivers/switcher/supersource/SuperSourceTemplate.h"

#include <initializer_list>

namespace {

struct Placement {
    qint64 x;
    qint64 y;
    qint64 size;
};

SuperSourceLayout make(const char *name, std::initializer_list<Placement> placements)
{
    SuperSourceLayout layout;
    layout.name = QString::fromUtf8(name);
    layout.group = QStringLiteral("Template");
    layout.boxes = QList<SuperSourceBox>(4);
    qsizetype i = 0;
    for (const Placement &p : placements) {
        SuperSourceBox &box = layout.boxes[i++];
        box.enabled = true;
        box.x = p.x;
        box.y = p.y;
        box.size = p.size;
    }
    return layout;
}

} // namespace

namespace SuperSourceTemplate {

const QList<SuperSourceLayout> &all()
{
    static const QList<SuperSourceLayout> templates{
        make("2-Up", {{-800, 0, 500}, {800, 0, 500}}),
        make("3-Up", {{-1000, 0, 330}, {0, 0, 330}, {1000, 0, 330}}),
        make("4-Up", {{-760, 420, 480}, {760, 420, 480}, {-760, -420, 480}, {760, -420, 480}}),
        make("Main + 2", {{-420, 0, 640}, {1080, 330, 340}, {1080, -330, 340}}),
        make("Main + 3", {{-430, 220, 700}, {444, -633, 200}, {894, -633, 200}, {1344, -633, 200}}),
        make("Presentation + Speaker", {{-330, 0, 700}, {1120, -430, 300}}),
        make("Full Frame", {{0, 0, 1000}}),
        make("Full Frame + Inset", {{900, 0, 350}, {0, 0, 1000}}),
        make("Side by Side", {{-779, 4, 450}, {788, 4, 450}}),
        make("Main + 2 Stacked", {{-525, 0, 620}, {1000, 287, 300}, {1000, -287, 300}}),
        make("Main + 3 Column", {{1150, 450, 250}, {1150, 0, 250}, {1150, -450, 250}, {-413, -1, 700}}),
    };
    return templates;
}

} // namespace SuperSourceTemplate
