/*
 * Builds a fixed placeholder of a symbol, a heading and a hint, held in the vertical middle by a
 * stretch above and one below.
 */
#include "app/EmptyDetail.h"

#include "app/SecondaryText.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"

#include <QLabel>
#include <QVBoxLayout>

EmptyDetail::EmptyDetail(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("nothingSelected"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    auto *symbol = new QLabel(this);
    vtSymbolPixmap(symbol, QStringLiteral("point.3.connected.trianglepath.dotted"), 44,
                   SystemColor::tertiaryLabel);
    symbol->setAlignment(Qt::AlignCenter);
    auto *title = new QLabel(QStringLiteral("Select a Device"), this);
    QFont heading = Font::vtTitle();
    // QFontInfo gives the pixel size actually in use, where QFont::pixelSize returns -1 for a font
    // set in points. A title of 20 pixels becomes 26.
    heading.setPixelSize(qRound(QFontInfo(heading).pixelSize() * 1.3));
    title->setFont(heading);
    title->setAlignment(Qt::AlignCenter);
    auto *description =
        new QLabel(QStringLiteral("Choose a device or a group from the sidebar, or add a new one."), this);
    description->setAlignment(Qt::AlignCenter);
    description->setWordWrap(true);
    secondaryText(description);
    for (QWidget *part :
         {static_cast<QWidget *>(symbol), static_cast<QWidget *>(title), static_cast<QWidget *>(description)})
        layout->addWidget(part);
    layout->addStretch();
    // Gives the whole placeholder the heading's words as its name for assistive technology.
    setAccessibleName(QStringLiteral("Select a Device"));
}

#include "moc_EmptyDetail.cpp"
