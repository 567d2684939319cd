#include "ui/presets/PanelEditor.h"

#include "control/RouterController.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/presets/PanelEditing.h"
#include "ui/presets/PortRowsModel.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// A port row: the shown number in a narrow column, the label, and the add or remove glyph.
class PortRowDelegate : public QStyledItemDelegate {
public:
    PortRowDelegate(SystemColor tint, bool inPanel, QObject *parent)
        : QStyledItemDelegate(parent)
        , tint_(tint)
        , inPanel_(inPanel)
    { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), 24};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect r = option.rect;
        if (FocusRing::shows(option))
            FocusRing::paint(*painter, QRectF(r).adjusted(1, 1, -1, -1), 6, DesignEnv::current());
        const int column =
            std::max(20, QFontMetrics(Font::vtNumeric()).horizontalAdvance(QStringLiteral("0000")));
        QFont number = Font::vtNumeric();
        number.setBold(true);
        painter->setFont(number);
        painter->setPen(SystemColors::current(tint_));
        painter->drawText(QRect(r.left() + 6, r.top(), column, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                          QString::number(index.data(PortRowsModel::numberRole).toLongLong()));
        const bool missing = index.data(PortRowsModel::missingRole).toBool();
        const QColor ink = missing ? VTColor::ink(VTColor::warning, ThemeManager::shared().scheme())
                                   : SystemColors::current(SystemColor::label);
        painter->setFont(Font::vtBody());
        painter->setPen(ink);
        QRect label(r.left() + 14 + column, r.top(), r.width() - column - 44, r.height());
        if (missing) {
            SymbolIcon::paint(*painter, QRectF(label.left(), r.center().y() - 6, 12, 12),
                              QStringLiteral("exclamationmark.triangle"), ink);
            label.setLeft(label.left() + 18);
        }
        painter->drawText(
            label, Qt::AlignLeft | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, label.width()));
        SymbolIcon::paint(*painter, QRectF(r.right() - 22, r.center().y() - 7, 14, 14),
                          inPanel_ ? QStringLiteral("minus.circle.fill") : QStringLiteral("plus.circle.fill"),
                          SystemColors::current(inPanel_ ? SystemColor::secondaryLabel : tint_));
        painter->restore();
    }

private:
    SystemColor tint_;
    bool inPanel_;
};

QListView *portList(PortRowsModel *model, SystemColor tint, bool inPanel, QWidget *parent)
{
    auto *list = new QListView(parent);
    list->setModel(model);
    list->setUniformItemSizes(true);
    list->setItemDelegate(new PortRowDelegate(tint, inPanel, list));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Rows take the list's width: there is nothing beside them to scroll to.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

} // namespace

PanelEditor::PanelEditor(RouterController &controller, const SubPanel &panel, bool isNew, QWidget *window)
    : QDialog(window)
    , controller_(controller)
    , panel_(panel)
    , isNew_(isNew)
{
    setObjectName(QStringLiteral("panelEditor"));
    setWindowTitle(isNew ? tr("New Virtual Panel") : tr("Edit Virtual Panel"));
    SheetFit::follow(
        this, [this](QSizeF window) { setFixedSize(640, PanelEditing::sheetHeight(window.height())); });
    panel_.sourceIndices = PanelEditing::normalised(panel_.sourceIndices);
    panel_.destinationIndices = PanelEditing::normalised(panel_.destinationIndices);

    auto *rows = new QVBoxLayout(this);
    auto *title = new QLabel(windowTitle(), this);
    title->setFont(Font::vtTitle());
    rows->addWidget(title);
    // A dialog has no toolbar: the filter stands above the lists.
    filter_ = new QLineEdit(this);
    filter_->setObjectName(QStringLiteral("filterField"));
    filter_->setPlaceholderText(tr("Filter ports"));
    filter_->setAccessibleName(tr("Filter ports"));
    filter_->setClearButtonEnabled(true);
    connect(filter_, &QLineEdit::textChanged, this, &PanelEditor::setSearch);
    rows->addWidget(filter_);
    name_ = new QLineEdit(panel_.name, this);
    name_->setObjectName(QStringLiteral("nameField"));
    name_->setPlaceholderText(tr("Panel Name"));
    name_->setAccessibleName(tr("Panel Name"));
    connect(name_, &QLineEdit::textChanged, this, [this](const QString &text) {
        panel_.name = text;
        refreshChrome();
    });
    rows->addWidget(name_);
    warningRow_ = new QWidget(this);
    auto *warningLayout = new QHBoxLayout(warningRow_);
    warningLayout->setContentsMargins(0, 0, 0, 0);
    auto *warningSymbol = new QLabel(warningRow_);
    vtSymbolPixmap(warningSymbol, QStringLiteral("exclamationmark.triangle.fill"), 14, VTColor::warning);
    warning_ = new QLabel(warningRow_);
    warning_->setObjectName(QStringLiteral("missingLine"));
    vtStatusInk(warning_, VTColor::warning);
    warningLayout->addWidget(warningSymbol);
    warningLayout->addWidget(warning_, 1);
    rows->addWidget(warningRow_);

    auto *sides = new QHBoxLayout;
    sides->addWidget(makeAxis(PortKind::source, this), 1);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    sides->addWidget(divider);
    sides->addWidget(makeAxis(PortKind::destination, this), 1);
    rows->addLayout(sides, 1);

    auto *buttons = new QDialogButtonBox(this);
    save_ = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &PanelEditor::commit);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    rows->addWidget(buttons);

    connect(&controller_, &RouterController::changed, this, [this] {
        // Only the router's ports matter here; routing news leaves the lists be.
        if (controller_.state().sources != sources_.portList ||
            controller_.state().destinations != destinations_.portList)
            readPorts();
    });
    readPorts();
}

QWidget *PanelEditor::makeAxis(PortKind kind, QWidget *parent)
{
    const bool source = kind == PortKind::source;
    const SystemColor tint = source ? SystemColor::green : SystemColor::orange;
    Axis &side = axis(kind);
    side.inPanel = new PortRowsModel(this);
    side.available = new PortRowsModel(this);
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *inLine = new QHBoxLayout;
    auto *inSymbol = new QLabel(box);
    vtSymbolPixmap(inSymbol, source ? QStringLiteral("arrow.right") : QStringLiteral("arrow.down"), 14, tint);
    auto *inHeader = new QLabel(source ? tr("Sources in this panel") : tr("Destinations in this panel"), box);
    vtForeground(inHeader, tint);
    inLine->addWidget(inSymbol);
    inLine->addWidget(inHeader, 1);
    column->addLayout(inLine);
    QListView *inList = portList(side.inPanel, tint, true, box);
    inList->setAccessibleName(inHeader->text());
    connect(inList, &QListView::clicked, this, [this, kind](const QModelIndex &index) {
        remove(kind, index.data(PortRowsModel::indexRole).toInt());
    });
    connect(inList, &QListView::activated, this, [this, kind](const QModelIndex &index) {
        remove(kind, index.data(PortRowsModel::indexRole).toInt());
    });
    column->addWidget(inList, 1);
    auto *availableLine = new QHBoxLayout;
    side.availableHeader = new QLabel(box);
    side.all = new QPushButton(tr("All"), box);
    side.none = new QPushButton(tr("None"), box);
    for (QPushButton *button : {side.all, side.none}) {
        button->setFont(Font::vtFootnote());
        button->setAutoDefault(false);
        button->setFlat(true);
    }
    connect(side.all, &QPushButton::clicked, this, [this, kind] { addAll(kind); });
    connect(side.none, &QPushButton::clicked, this, [this, kind] { removeShown(kind); });
    availableLine->addWidget(side.availableHeader, 1);
    availableLine->addWidget(side.all);
    availableLine->addWidget(side.none);
    column->addLayout(availableLine);
    QListView *availableList = portList(side.available, tint, false, box);
    availableList->setAccessibleName(source ? tr("Available sources") : tr("Available destinations"));
    connect(availableList, &QListView::clicked, this, [this, kind](const QModelIndex &index) {
        add(kind, index.data(PortRowsModel::indexRole).toInt());
    });
    connect(availableList, &QListView::activated, this, [this, kind](const QModelIndex &index) {
        add(kind, index.data(PortRowsModel::indexRole).toInt());
    });
    column->addWidget(availableList, 2);
    return box;
}

QList<int> &PanelEditor::indices(PortKind kind)
{
    return kind == PortKind::source ? panel_.sourceIndices : panel_.destinationIndices;
}

const QList<Port> &PanelEditor::ports(PortKind kind) const
{
    return kind == PortKind::source ? controller_.state().sources : controller_.state().destinations;
}

PortRowsModel &PanelEditor::inPanel(PortKind kind) const
{
    return *axis(kind).inPanel;
}

PortRowsModel &PanelEditor::availableRows(PortKind kind) const
{
    return *axis(kind).available;
}

QLabel *PanelEditor::availableHeader(PortKind kind) const
{
    return axis(kind).availableHeader;
}

QPushButton *PanelEditor::allButton(PortKind kind) const
{
    return axis(kind).all;
}

QPushButton *PanelEditor::noneButton(PortKind kind) const
{
    return axis(kind).none;
}

void PanelEditor::readPorts()
{
    for (PortKind kind : {PortKind::source, PortKind::destination}) {
        Axis &side = axis(kind);
        side.ports.clear();
        // A copy of our own, so the rows' pointers stay valid whatever the router reports next.
        side.portList = ports(kind);
        // The first port of an index wins where a router lists one twice.
        for (const Port &port : std::as_const(side.portList)) {
            if (!side.ports.contains(port.index))
                side.ports.insert(port.index, &port);
        }
        refreshAxis(kind);
    }
    refreshChrome();
}

void PanelEditor::refreshAxis(PortKind kind)
{
    Axis &side = axis(kind);
    const QList<int> &members = indices(kind);
    const QSet<int> inSet(members.cbegin(), members.cend());
    side.inPanel->setRows(members, side.ports);
    const QList<int> shown = PanelEditing::available(ports(kind), inSet, search_);
    side.available->setRows(shown, side.ports);
    side.availableHeader->setText(tr("Available (%1 of %2)").arg(shown.size()).arg(ports(kind).size()));
    side.all->setVisible(!shown.isEmpty());
    const bool anyShownMember = std::any_of(members.cbegin(), members.cend(), [&](int index) {
        const Port *port = side.ports.value(index);
        return port && PanelEditing::matches(*port, search_);
    });
    side.none->setVisible(anyShownMember);
}

void PanelEditor::refreshChrome()
{
    const int missing = PanelEditing::missing(panel_.sourceIndices, controller_.state().sources) +
        PanelEditing::missing(panel_.destinationIndices, controller_.state().destinations);
    warningRow_->setVisible(missing > 0);
    warning_->setText(RouterController::plural(missing, QStringLiteral("saved port")) +
                      QStringLiteral(" not on this router — kept for when it returns."));
    save_->setText(PanelEditing::saveCaption(panel_));
    save_->setEnabled(PanelEditing::isSavable(panel_));
}

void PanelEditor::setSearch(const QString &search)
{
    if (search == search_)
        return;
    search_ = search;
    refreshAxis(PortKind::source);
    refreshAxis(PortKind::destination);
}

void PanelEditor::add(PortKind kind, int index)
{
    QList<int> &members = indices(kind);
    members.append(index);
    members = PanelEditing::normalised(members);
    refreshAxis(kind);
    refreshChrome();
}

void PanelEditor::remove(PortKind kind, int index)
{
    indices(kind).removeAll(index);
    refreshAxis(kind);
    refreshChrome();
}

void PanelEditor::addAll(PortKind kind)
{
    QList<int> &members = indices(kind);
    members.append(axis(kind).available->rows());
    members = PanelEditing::normalised(members);
    refreshAxis(kind);
    refreshChrome();
}

void PanelEditor::removeShown(PortKind kind)
{
    const Axis &side = axis(kind);
    indices(kind).removeIf([&](int index) {
        const Port *port = side.ports.value(index);
        return port && PanelEditing::matches(*port, search_);
    });
    refreshAxis(kind);
    refreshChrome();
}

void PanelEditor::commit()
{
    if (!PanelEditing::isSavable(panel_))
        return;
    panel_.name = panel_.name.trimmed();
    controller_.savePanel(panel_);
    if (isNew_)
        controller_.setActivePanelID(panel_.id);
    accept();
}

#include "moc_PanelEditor.cpp"
