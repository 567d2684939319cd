#include "ui/design/Font.h"
#include "ui/design/VTElidedLabel.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QRandomGenerator>
#include <QTextBoundaryFinder>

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

namespace {

QString fromUtf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Where the characters of `text` may be cut: between its graphemes, as the whole text has them.
QList<qsizetype> graphemeBoundaries(const QString &text)
{
    QList<qsizetype> at;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype position = 0; position >= 0; position = finder.toNextBoundary())
        at.append(position);
    return at;
}

bool holdsLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (text.at(i).isSurrogate())
            return true;
    }
    return false;
}

} // namespace

// A device's text that joins characters into one (emoji joined to a family, flags, a skin tone,
// combining accents) or runs right to left is cut, at every width and at each side, between whole
// graphemes of the whole text, never leaving half a pair of surrogates, and as the whole text
// would be cut.
TEST(VTElidedLabel, ACutKeepsWholeGraphemes)
{
    const QString family =
        fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    const QString flags = fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7");
    const QString thumb = fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    const QString accented = QStringLiteral("e\u0301a\u0308");
    const QString hebrew = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD");
    const QString arabic = QStringLiteral("\u0627\u0644\u0643\u0627\u0645\u064A\u0631\u0627");
    struct Case {
        const char *name;
        QString unit;
    };
    const Case cases[] = {
        {"joined emoji", family + QStringLiteral(" ")},
        {"flags", flags + flags.first(2)},
        {"skin tones", thumb + QStringLiteral("a") + thumb},
        {"combining accents", accented + QStringLiteral(" ")},
        {"right to left in left to right", QStringLiteral("Cam ") + hebrew + family},
        {"left to right in right to left", hebrew + QStringLiteral(" Cam 1 ") + arabic + flags},
    };
    for (const Case &c : cases) {
        QString text;
        while (text.size() < 320)
            text += c.unit;
        const QList<qsizetype> boundaries = graphemeBoundaries(text);
        for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideLeft, Qt::ElideMiddle}) {
            VTElidedLabel label(mode);
            label.setFont(Font::vtFootnote());
            label.setFullText(text);
            label.show();
            for (int width = 8; width < 260; width += 3) {
                label.resize(width, label.sizeHint().height());
                SCOPED_TRACE(testing::Message() << c.name << ", mode " << mode << ", width " << width);
                // Eliding joins a letter of a joining script to the "…" as it was joined to its neighbour.
                QString shown = label.text();
                shown.replace(QStringLiteral("\u200D\u2026"), QStringLiteral("\u2026"));
                shown.replace(QStringLiteral("\u2026\u200D"), QStringLiteral("\u2026"));
                ASSERT_FALSE(holdsLoneSurrogate(shown)) << shown.toStdString();
                if (shown.isEmpty())
                    continue; // not even "…" fits
                const qsizetype ellipsis = shown.indexOf(QChar(0x2026));
                ASSERT_GE(ellipsis, 0) << shown.toStdString();
                const QString kept = shown.first(ellipsis);
                const QString keptEnd = shown.sliced(ellipsis + 1);
                ASSERT_TRUE(text.startsWith(kept) && text.endsWith(keptEnd)) << shown.toStdString();
                EXPECT_TRUE(boundaries.contains(kept.size())) << shown.toStdString();
                EXPECT_TRUE(boundaries.contains(text.size() - keptEnd.size())) << shown.toStdString();
                EXPECT_EQ(label.text().toStdString(),
                          QFontMetricsF(label.font())
                              .elidedText(text, mode, label.contentsRect().width())
                              .toStdString());
            }
        }
    }
}

// U+009C in a device's text is a character like any other: it is drawn as one, the text is not
// taken for a list of shorter variants of itself, and a name holding one is cut the same way
// whatever its length.
TEST(VTElidedLabel, AStringTerminatorIsDrawnAsText)
{
    const QString name = QStringLiteral("Cam 1\u009CStudio camera one long label");
    QString longName = name;
    while (longName.size() < 299)
        longName += QStringLiteral(" and more");
    const QString drawn = QStringLiteral("Cam 1\uFFFDStudio");
    struct Case {
        QString text;
        int width; // none: as wide as the text
    };
    for (const Case &c : {Case{name, 0}, Case{name, 90}, Case{longName, 90}, Case{longName, 0}}) {
        VTElidedLabel label;
        label.setFont(Font::vtFootnote());
        label.setFullText(c.text);
        label.resize(c.width > 0 ? c.width : label.sizeHint().width(), label.sizeHint().height());
        label.show();
        SCOPED_TRACE(testing::Message() << c.text.size() << " characters, width " << c.width);
        EXPECT_EQ(label.fullText(), c.text);
        EXPECT_EQ(label.isCut(), c.width > 0);
        EXPECT_FALSE(label.text().contains(QChar(0x9C))) << label.text().toStdString();
        EXPECT_TRUE(label.text().startsWith(c.width > 0 ? drawn.first(7) : drawn))
            << label.text().toStdString();
        EXPECT_LE(QFontMetricsF(label.font()).horizontalAdvance(label.text()), label.contentsRect().width());
    }
    // The same width shows the same cut of either length.
    QStringList shown;
    for (const QString &text : {name, longName}) {
        VTElidedLabel label;
        label.setFont(Font::vtFootnote());
        label.setFullText(text);
        label.resize(90, label.sizeHint().height());
        label.show();
        shown << label.text();
    }
    EXPECT_EQ(shown.first().toStdString(), shown.last().toStdString());
}

namespace {

// Texts as a device may send them, made of characters outside the basic plane (letters, emoji,
// skin tones, tags), isolates and marks of direction, combining accents, joiners, flags' letters
// and soft hyphens among plain letters; the same every run.
QList<QString> generatedTexts()
{
    const QList<QString> pieces = {
        QString::fromUcs4(U"\U0001D41A"), QString::fromUcs4(U"\U0001F3AC"), QString::fromUcs4(U"\U00020000"),
        QString::fromUcs4(U"\U0001F3FD"), QString::fromUcs4(U"\U000E0041"), QStringLiteral("\u2068"),
        QStringLiteral("\u2067"),         QStringLiteral("\u2069"),         QStringLiteral("\u200F"),
        QStringLiteral("\u0301"),         QStringLiteral("\u200D"),         QStringLiteral("\u05D0"),
        QString::fromUcs4(U"\U0001F1E9"), QStringLiteral("\u00AD"),         QStringLiteral("a"),
        QStringLiteral("Cam "),           QStringLiteral("\u1100"),         QStringLiteral("\uFE0F"),
        QStringLiteral("\u1161"),         QStringLiteral("\u0915\u094D")};
    // Half of them hold no direction, flags or soft hyphens, so that both ways of cutting are run.
    const QList<QString> local = {pieces[0],  pieces[1],  pieces[2],  pieces[3],  pieces[4],
                                  pieces[9],  pieces[10], pieces[14], pieces[15], pieces[16],
                                  pieces[17], pieces[18], pieces[19]};
    QRandomGenerator random(19);
    QList<QString> texts;
    for (int n = 0; n < 30; ++n) {
        const QList<QString> &usable = n % 2 == 0 ? local : pieces;
        QString text;
        const int length = 40 + int(random.bounded(320));
        while (text.size() < length)
            text += usable[random.bounded(int(usable.size()))];
        texts.append(text);
    }
    return texts;
}

QString withoutLoneSurrogates(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += text.sliced(i, 2);
            ++i;
        } else if (!text.at(i).isSurrogate()) {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace

// Over many such texts at many widths and at each side, a cut never shows half a pair of surrogates
// or a second ellipsis, and it is Qt's cut of the whole text, whichever end was measured; where Qt's
// own cut keeps half of a pair, that half is all that is left out.
TEST(VTElidedLabel, GeneratedTextsAreCutAsTheWholeTextWithoutHalfPairs)
{
    int halves = 0;
    for (const QString &text : generatedTexts()) {
        for (const Qt::TextElideMode mode : {Qt::ElideRight, Qt::ElideLeft, Qt::ElideMiddle}) {
            VTElidedLabel label(mode);
            label.setFont(Font::vtFootnote());
            label.setFullText(text);
            label.show();
            const QFontMetricsF metrics(label.font());
            for (int width = 8; width < 200; width += 4) {
                label.resize(width, label.sizeHint().height());
                if (!label.isCut())
                    break;
                const QString shown = label.text();
                const QString qt = metrics.elidedText(text, mode, label.contentsRect().width());
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", width " << width << ", "
                                                << text.size() << " characters");
                ASSERT_FALSE(holdsLoneSurrogate(shown)) << shown.toStdString();
                ASSERT_LE(shown.count(QChar(0x2026)), 1) << shown.toStdString();
                halves += holdsLoneSurrogate(qt) ? 1 : 0;
                ASSERT_EQ(shown.toStdString(), withoutLoneSurrogates(qt).toStdString());
            }
        }
    }
    EXPECT_GT(halves, 0) << "the texts no longer make Qt keep half a pair: the check proves less";
}
