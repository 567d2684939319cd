#include "ui/deck/HyperDeckIOSheet.h"

#include "control/RouterController.h"
#include "ui/deck/DeckStyle.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

HyperDeckIOSheet::HyperDeckIOSheet(RouterController &controller, QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("hyperDeckIOSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Connections"));
    SheetFit::follow(this, [this](QSizeF window) {
        setMinimumSize(460, DeckConnections::minimumHeight(window.height()));
        resize(isVisible() ? width() : 520, DeckConnections::idealHeight(window.height()));
    });

    holder_ = DeckStyle::sheetFrame(this, QStringLiteral("Connections"), &done_);

    refresh();
    connect(&controller_, &RouterController::changed, this, &HyperDeckIOSheet::scheduleRefresh);
}

void HyperDeckIOSheet::scheduleRefresh()
{
    refreshTurn_.request();
}

void HyperDeckIOSheet::refresh()
{
    DeckConnections::Page page = DeckConnections::read(
        controller_.deviceConfig().raw, controller_.isConnected(), controller_.connection().host);
    if (shown_ && page == page_)
        return;
    page_ = std::move(page);
    shown_ = true;
    rebuild();
}

void HyperDeckIOSheet::rebuild()
{
    ++builds_;
    delete content_;
    everythingToggle_ = nullptr;
    content_ = new QWidget(holder_->parentWidget());
    auto *stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    if (page_.offline) {
        auto *notice = new QWidget(content_);
        auto *row = new QHBoxLayout(notice);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new SymbolView(QStringLiteral("bolt.horizontal.circle"), 18, VTColor::warning, notice),
                       0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *head = DeckStyle::plain(QStringLiteral("Not connected to this deck"), notice);
        head->setFont(Font::vtBodyEmphasis());
        texts->addWidget(head);
        auto *body = DeckStyle::plain(
            QStringLiteral("Everything below is the last thing the deck said, or nothing at all. It "
                           "is not a reading of what is plugged in now."),
            notice);
        vtFootnoteStyle(body);
        texts->addWidget(body);
        row->addLayout(texts, 1);
        stack->addWidget(notice);
    }
    for (const DeckConnections::Section &section : std::as_const(page_.sections))
        stack->addWidget(sectionWidget(section, content_));
    if (!page_.everything.isEmpty())
        stack->addWidget(everythingWidget(content_));
    stack->addStretch(1);
    holder_->addWidget(content_);
}

QWidget *HyperDeckIOSheet::sectionWidget(const DeckConnections::Section &section, QWidget *parent)
{
    using Kind = DeckConnections::Item::Kind;
    auto *box = new QGroupBox(section.header, parent);
    auto *rows = new QFormLayout(box);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const DeckConnections::Item &item : section.items) {
        switch (item.kind) {
        case Kind::connector:
            rows->addRow(new ConnectorRow(item.connector, box));
            break;
        case Kind::value: {
            auto *value = DeckStyle::plain(item.value, box);
            DeckStyle::setInk(value, SystemColor::secondaryLabel);
            rows->addRow(DeckStyle::plain(item.label, box), value);
            break;
        }
        case Kind::note: {
            auto *note = DeckStyle::plain(item.value, box);
            vtFootnoteStyle(note);
            rows->addRow(note);
            break;
        }
        case Kind::port: {
            QWidget *column = DeckStyle::ratedLinkSpeed(item.value, box);
            rows->addRow(DeckStyle::plain(item.label, box), column);
            break;
        }
        case Kind::device: {
            auto *value = DeckStyle::plain(item.value, box);
            value->setFont(DeckStyle::monospaced(Font::vtSupport()));
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            DeckStyle::setInk(value, SystemColor::secondaryLabel);
            rows->addRow(DeckStyle::plain(item.label, box), value);
            break;
        }
        }
    }
    if (!section.footer.isEmpty()) {
        auto *footer = DeckStyle::plain(section.footer, box);
        vtFootnoteStyle(footer);
        rows->addRow(footer);
    }
    return box;
}

QWidget *HyperDeckIOSheet::everythingWidget(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    everythingToggle_ = new QToolButton(box);
    everythingToggle_->setCheckable(true);
    everythingToggle_->setChecked(everythingOpen_);
    everythingToggle_->setAutoRaise(true);
    everythingToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    everythingToggle_->setArrowType(everythingOpen_ ? Qt::DownArrow : Qt::RightArrow);
    everythingToggle_->setText(
        QStringLiteral("Everything this deck reported (%1)").arg(page_.everything.size()));
    stack->addWidget(everythingToggle_);
    auto *list = new QWidget(box);
    list->setVisible(everythingOpen_);
    stack->addWidget(list);
    const auto fill = [this, list] {
        if (list->layout())
            return;
        auto *rows = new QFormLayout(list);
        const QFont font = DeckStyle::monospaced(Font::vtFootnote());
        for (const auto &[key, value] : std::as_const(page_.everything)) {
            auto *label = DeckStyle::plain(key, list);
            label->setFont(font);
            auto *text = DeckStyle::plain(value.isEmpty() ? QStringLiteral("(empty)") : value, list);
            text->setFont(font);
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            DeckStyle::setInk(text,
                              value.isEmpty() ? SystemColor::tertiaryLabel : SystemColor::secondaryLabel);
            rows->addRow(label, text);
        }
    };
    if (everythingOpen_)
        fill();
    connect(everythingToggle_, &QToolButton::toggled, this, [this, list, fill](bool open) {
        everythingOpen_ = open;
        everythingToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        // Rows of a long map are made only when someone unfolds them.
        if (open)
            fill();
        list->setVisible(open);
    });
    auto *footer = DeckStyle::plain(
        QStringLiteral("Raw, in the deck's own words, in the order it names them. An empty value is "
                       "the deck answering with nothing — which for a format means no signal, not a "
                       "missing reading."),
        box);
    vtFootnoteStyle(footer);
    stack->addWidget(footer);
    return box;
}

#include "moc_HyperDeckIOSheet.cpp"
