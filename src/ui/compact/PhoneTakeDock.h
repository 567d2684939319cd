#pragma once

#include "ui/compact/PhoneDockRules.h"

#include <QWidget>

#include <optional>

class PhoneElidedLabel;
class PhoneUndoOffer;
class QLabel;
class QPushButton;
class QVariantAnimation;
class RouterController;

// The strip at the bottom of the compact routing view: in direct mode a line saying a tap
// routes at once; below it the staged take with Clear and Take, for 8 seconds after each undo
// push an Undo button, or in confirm mode a hint of what to tap. When staging begins or ends,
// the take mode changes or an offer comes or goes, the dock's height springs to its new size and
// what arrives fades in with it (at once under reduce motion).
class PhoneTakeDock : public QWidget {
    Q_OBJECT
public:
    explicit PhoneTakeDock(RouterController &controller, QWidget *parent = nullptr);

    const PhoneDockRules::Dock &shown() const { return shown_; }
    PhoneUndoOffer &offer() const { return *offer_; }
    QPushButton *takeButton() const { return take_; }
    QPushButton *clearButton() const { return clear_; }
    QPushButton *undoButton() const { return undo_; }
    QVariantAnimation &spring() const { return *spring_; }

Q_SIGNALS:
    // The success feedback: the newest take landed while its offer is shown, once per offer.
    void succeeded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeStagedRow();
    QWidget *makeUndoRow();
    void refresh();
    void springTo(const PhoneDockRules::Dock &next, QWidget *arriving);
    void springFrame(double progress);

    RouterController &controller_;
    PhoneUndoOffer *offer_;
    PhoneDockRules::Dock shown_;
    bool firstRefresh_ = true;
    std::optional<SystemColor> styledTint_;
    std::optional<int> serial_;
    QVariantAnimation *spring_;
    int fromHeight_ = 0;
    int toHeight_ = 0;
    double arrived_ = 1; // how far what the last change brought in has faded in
    bool barArriving_ = false; // the direct-mode bar came with the last change
    QLabel *directLine_;
    QWidget *stagedRow_;
    PhoneElidedLabel *first_;
    PhoneElidedLabel *second_;
    QPushButton *clear_;
    QPushButton *take_;
    QWidget *undoRow_;
    QPushButton *undo_;
    PhoneElidedLabel *undoLabel_;
    QLabel *idle_;
};
