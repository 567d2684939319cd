#include "ui/presets/SalvoFireConfirmation.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SheetPresenter.h"
#include "ui/presets/PresetText.h"

#include <QMessageBox>
#include <QPushButton>

SalvoFireConfirmation::SalvoFireConfirmation(RouterController &controller, QWidget *window,
                                             std::function<void()> onFire)
    : QObject(window)
    , controller_(controller)
    , onFire_(std::move(onFire))
    , presenter_(new SheetPresenter(window))
{
    connect(presenter_, &SheetPresenter::cleared, this, [this] {
        box_ = nullptr;
        fireButton_ = nullptr;
        setFiring(std::nullopt);
    });
    connect(&controller_, &RouterController::changed, this, &SalvoFireConfirmation::rebuild);
}

SalvoFireConfirmation::~SalvoFireConfirmation() = default;

QMessageBox *SalvoFireConfirmation::dialog() const
{
    return box_;
}

void SalvoFireConfirmation::setFiring(const std::optional<Salvo> &salvo)
{
    if (salvo == firing_)
        return;
    firing_ = salvo;
    if (!firing_) {
        box_ = nullptr;
        fireButton_ = nullptr;
        presenter_->clear();
    } else {
        presenter_->present(QStringLiteral("fire:") + firing_->id.toString(),
                            [this](QWidget *window) { return make(window); });
        rebuild();
    }
    Q_EMIT firingChanged();
}

QMessageBox *SalvoFireConfirmation::make(QWidget *window)
{
    auto *box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("salvoFireConfirmation"));
    box->setIcon(QMessageBox::Question);
    box->setTextFormat(Qt::PlainText);
    fireButton_ = box->addButton(QStringLiteral("Fire"), QMessageBox::DestructiveRole);
    fireButton_->setObjectName(QStringLiteral("fireButton"));
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The box tells of the click before it closes itself, so the preset is fired first.
    QPushButton *fireButton = fireButton_;
    connect(box, &QMessageBox::buttonClicked, this, [this, fireButton](QAbstractButton *clicked) {
        if (clicked == fireButton)
            fire();
    });
    box_ = box;
    return box;
}

void SalvoFireConfirmation::rebuild()
{
    if (!box_ || !firing_)
        return;
    const SalvoDiff diff = controller_.diff(*firing_);
    // Texts are set only when they change: each set lays the box out again.
    const QString title = PresetText::fireTitle(firing_);
    if (box_->text() != title) {
        box_->setWindowTitle(title);
        box_->setText(title);
    }
    const QString message = PresetText::fireMessage(controller_, *firing_, diff);
    if (box_->informativeText() != message) {
        box_->setInformativeText(message);
        vtPlainMessage(box_); // preset and port names, as written
    }
    const QString button = PresetText::fireButtonTitle(diff);
    if (fireButton_->text() != button)
        fireButton_->setText(button);
    fireButton_->setVisible(PresetText::hasSomethingToFire(diff));
}

void SalvoFireConfirmation::fire()
{
    if (!firing_)
        return;
    const Salvo salvo = *firing_;
    controller_.fireSalvo(salvo);
    setFiring(std::nullopt);
    if (onFire_)
        onFire_();
}

#include "moc_SalvoFireConfirmation.cpp"
