#pragma once

#include "app/PaneForm.h"

class ConnectionStore;
class QCheckBox;
class SegmentedControl;

// How devices open and take, whether the saved devices connect at launch, and whether decks in
// a group name their recordings. Every control writes its preference at once.
class GeneralPane : public PaneForm {
    Q_OBJECT
public:
    explicit GeneralPane(ConnectionStore &store, QWidget *parent = nullptr);

    SegmentedControl *viewMode() const { return viewMode_; }
    SegmentedControl *takeMode() const { return takeMode_; }
    QCheckBox *autoConnect() const { return autoConnect_; }
    QCheckBox *autoNameDecks() const { return autoNameDecks_; }

private:
    SegmentedControl *viewMode_;
    SegmentedControl *takeMode_;
    QCheckBox *autoConnect_;
    QCheckBox *autoNameDecks_;
};
