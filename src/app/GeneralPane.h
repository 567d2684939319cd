#pragma once

#include "app/PaneForm.h"

class ConnectionStore;
class QCheckBox;
class VTSegment;

// How devices open and take, whether the saved devices connect at launch, and whether decks in
// a group name their recordings. Every control writes its preference at once.
class GeneralPane : public PaneForm {
    Q_OBJECT
public:
    explicit GeneralPane(ConnectionStore &store, QWidget *parent = nullptr);

    VTSegment *viewMode() const { return viewMode_; }
    VTSegment *takeMode() const { return takeMode_; }
    QCheckBox *autoConnect() const { return autoConnect_; }
    QCheckBox *autoNameDecks() const { return autoNameDecks_; }

private:
    VTSegment *viewMode_;
    VTSegment *takeMode_;
    QCheckBox *autoConnect_;
    QCheckBox *autoNameDecks_;
};
