#pragma once

#include "offload/HyperDeckTransferConfig.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The end of a deck row: its clip summary, Transfer, and the menu of deck actions. It is shown a
// value at a time and changes its widgets only when the compared fields differ, so the engine's
// frequent reports leave its buttons and an open menu alone.
class DeckRowActions : public QWidget {
    Q_OBJECT

public:
    struct Fields {
        HyperDeckTransferConfig::DeckRow deck;
        std::optional<QString> clipsLabel;
        bool isOpen = false;
        int picked = 0;
        bool nothingLeft = false;
        bool running = false;
        bool paused = false;
        bool erasing = false;
        bool held = false;
        QString folderName;
        int target = 28;
        bool operator==(const Fields &) const = default;
    };
    struct Actions {
        std::function<void()> toggleOpen, transfer, check, recopy, rename;
    };

    DeckRowActions(Actions actions, QWidget *parent = nullptr);

    // Returns whether anything changed.
    bool show(const Fields &fields);
    const Fields &fields() const { return fields_; }
    QPushButton *transferButton() const { return transfer_; }
    QToolButton *moreButton() const { return more_; }
    void setPhone(bool phone);

private:
    void fillMenu();

    Actions actions_;
    Fields fields_;
    bool shown_ = false;
    QLabel *clips_;
    QPushButton *transfer_;
    QToolButton *more_;
    QMenu *menu_;
};
