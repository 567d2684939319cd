#include "ui/design/Font.h"
#include "ui/design/VTElidedLabel.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

// An eliding label shows its whole text where it has the room; where it has not, the text is cut
// at the side asked for and the whole text becomes the tooltip, and it stops being one once the
// room comes back.
TEST(VTElidedLabel, CutsOnlyWhatDoesNotFitAndExplainsTheCut)
{
    const QString text = QStringLiteral("1 of 3 done · 41 GB to move");
    struct Case {
        Qt::TextElideMode mode;
        int extra; // width beyond the text's own; negative squeezes it
        bool cut;
        QString shownStart;
    };
    const Case cases[] = {
        {Qt::ElideRight, 0, false, QStringLiteral("1 of 3")},
        {Qt::ElideRight, 40, false, QStringLiteral("1 of 3")},
        {Qt::ElideRight, -30, true, QStringLiteral("1 of 3")},
        {Qt::ElideLeft, -30, true, QStringLiteral("…")},
        {Qt::ElideMiddle, -30, true, QStringLiteral("1 of")},
    };
    for (const Case &c : cases) {
        VTElidedLabel label(c.mode);
        label.setFont(Font::vtFootnote());
        label.setWholeToolTip(QStringLiteral("own tip"));
        label.setFullText(text);
        label.resize(label.sizeHint().width() + c.extra, label.sizeHint().height());
        label.show();
        SCOPED_TRACE(c.extra);
        EXPECT_EQ(label.isCut(), c.cut);
        EXPECT_EQ(label.fullText(), text);
        EXPECT_EQ(label.accessibleName(), text);
        EXPECT_TRUE(label.text().startsWith(c.shownStart)) << label.text().toStdString();
        EXPECT_LE(QFontMetricsF(label.font()).horizontalAdvance(label.text()), label.contentsRect().width());
        EXPECT_EQ(label.toolTip(), c.cut ? text : QStringLiteral("own tip"));
        if (c.cut) {
            EXPECT_NE(label.text(), text);
            label.resize(label.sizeHint());
            EXPECT_FALSE(label.isCut());
            EXPECT_EQ(label.text(), text);
            EXPECT_EQ(label.toolTip(), QStringLiteral("own tip"));
        }
    }
}

// A larger font measures the text again: what fitted may now be cut, and the label asks its
// layout for the new width.
TEST(VTElidedLabel, FollowsItsFont)
{
    VTElidedLabel label;
    label.setFont(Font::system(11));
    label.setFullText(QStringLiteral("Camera Left"));
    const int small = label.sizeHint().width();
    label.resize(small, 20);
    label.show();
    ASSERT_FALSE(label.isCut());
    label.setFont(Font::system(18));
    EXPECT_GT(label.sizeHint().width(), small);
    EXPECT_TRUE(label.isCut());
    EXPECT_EQ(label.toolTip(), QStringLiteral("Camera Left"));
}

// A text far longer than its room, as a device may send, is cut where cutting the whole text would
// cut it, at each side and with characters outside the basic plane on either side of the cut.
TEST(VTElidedLabel, ALongTextIsCutAsTheWholeTextWouldBe)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xAC");
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Cam ") + QString::number(i) + emoji + QStringLiteral("·");
    for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideLeft, Qt::ElideMiddle}) {
        for (const int width : {12, 60, 143, 400}) {
            VTElidedLabel label(mode);
            label.setFont(Font::vtFootnote());
            label.setFullText(text);
            label.resize(width, label.sizeHint().height());
            label.show();
            SCOPED_TRACE(testing::Message() << "mode " << mode << " width " << width);
            EXPECT_TRUE(label.isCut());
            EXPECT_EQ(label.text(),
                      QFontMetricsF(label.font()).elidedText(text, mode, label.contentsRect().width()));
        }
    }
}
