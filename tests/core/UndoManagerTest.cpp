#include "core/UndoManager.h"

#include <QSignalSpy>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// A device list edited the way the registry edits it: every edit registers the edit that
// reverses it under its own name, so undo and redo register each other.
class DeviceList {
public:
    explicit DeviceList(UndoManager &undo)
        : undo_(undo)
    { }

    QStringList names;

    void add(const QString &name)
    {
        names.append(name);
        undo_.registerUndo([this, name] { remove(name); });
        undo_.setActionName(u"Add "_qs + name);
    }

    void remove(const QString &name)
    {
        const qsizetype at = names.indexOf(name);
        if (at < 0)
            return;
        names.removeAt(at);
        undo_.registerUndo([this, name, at] { insert(name, at); });
        undo_.setActionName(u"Delete "_qs + name);
    }

    void rename(const QString &from, const QString &to)
    {
        names[names.indexOf(from)] = to;
        undo_.registerUndo([this, from, to] { rename(to, from); });
        undo_.setActionName(u"Rename "_qs + from);
    }

    void addAll(const QStringList &batch)
    {
        undo_.beginUndoGrouping();
        for (const QString &name : batch)
            add(name);
        undo_.setActionName(u"Add "_qs + QString::number(batch.size()) + u" Devices"_qs);
        undo_.endUndoGrouping();
    }

private:
    void insert(const QString &name, qsizetype at)
    {
        names.insert(at, name);
        undo_.registerUndo([this, name] { remove(name); });
        undo_.setActionName(u"Delete "_qs + name);
    }

    UndoManager &undo_;
};

class Undo : public ::testing::Test {
protected:
    UndoManager undo;
    DeviceList list{undo};
};

} // namespace

// Undo and Redo name the same edit: a redo is the edit made again, whatever its undo's inverse
// called itself on the way.
TEST_F(Undo, UndoAndRedoRegisterEachOtherUnderTheEditsName)
{
    EXPECT_FALSE(undo.canUndo());
    list.add(u"Router"_qs);
    list.rename(u"Router"_qs, u"Main"_qs);
    EXPECT_EQ(undo.undoActionName(), u"Rename Router"_qs);

    undo.undo();
    EXPECT_EQ(list.names, QStringList{u"Router"_qs});
    EXPECT_EQ(undo.redoActionName(), u"Rename Router"_qs);
    EXPECT_EQ(undo.undoActionName(), u"Add Router"_qs);

    undo.undo();
    EXPECT_TRUE(list.names.isEmpty());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoActionName(), u"Add Router"_qs);

    undo.redo();
    EXPECT_EQ(undo.undoActionName(), u"Add Router"_qs);
    undo.redo();
    EXPECT_EQ(list.names, QStringList{u"Main"_qs});
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(undo.undoActionName(), u"Rename Router"_qs);

    undo.undo();
    EXPECT_EQ(list.names, QStringList{u"Router"_qs});
}

TEST_F(Undo, NewEditOutsideUndoClearsRedoButRedoKeepsIt)
{
    list.add(u"A"_qs);
    list.add(u"B"_qs);
    undo.undo();
    undo.undo();
    undo.redo();
    EXPECT_TRUE(undo.canRedo()); // redoing registers onto the undo stack only

    list.add(u"C"_qs);
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(list.names, (QStringList{u"A"_qs, u"C"_qs}));
}

TEST_F(Undo, GroupIsOneStepUndoneInReverseAndRedoneInOrder)
{
    list.add(u"Router"_qs);
    list.addAll({u"Deck 1"_qs, u"Deck 2"_qs, u"Deck 3"_qs});
    EXPECT_EQ(undo.undoActionName(), u"Add 3 Devices"_qs);

    undo.undo();
    EXPECT_EQ(list.names, QStringList{u"Router"_qs});
    EXPECT_TRUE(undo.canRedo());

    undo.redo();
    EXPECT_EQ(list.names, (QStringList{u"Router"_qs, u"Deck 1"_qs, u"Deck 2"_qs, u"Deck 3"_qs}));
    EXPECT_EQ(undo.undoActionName(), u"Add 3 Devices"_qs);

    undo.undo();
    undo.undo();
    EXPECT_TRUE(list.names.isEmpty());
}

TEST_F(Undo, NestedGroupsFoldIntoTheOuterOne)
{
    undo.beginUndoGrouping();
    list.add(u"A"_qs);
    list.addAll({u"B"_qs, u"C"_qs});
    undo.setActionName(u"Merge Duplicates"_qs);
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.undo(); // refused while a group is open
    undo.endUndoGrouping();

    EXPECT_EQ(undo.undoActionName(), u"Merge Duplicates"_qs);
    undo.undo();
    EXPECT_TRUE(list.names.isEmpty());
    EXPECT_FALSE(undo.canUndo());

    undo.beginUndoGrouping();
    undo.beginUndoGrouping();
    list.add(u"D"_qs);
    undo.setActionName(u"Inner"_qs);
    undo.endUndoGrouping();
    undo.endUndoGrouping();
    EXPECT_EQ(undo.undoActionName(), u"Inner"_qs); // an unnamed outer group takes the inner name
}

TEST_F(Undo, EmptyGroupsAndUnbalancedEndsLeaveNoStep)
{
    undo.endUndoGrouping();
    undo.beginUndoGrouping();
    undo.setActionName(u"Nothing"_qs);
    undo.endUndoGrouping();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.groupingLevel(), 0);
}

TEST_F(Undo, ActionOfAGoneTargetIsSkippedAndRemoveAllClears)
{
    auto *target = new QObject;
    int ran = 0;
    undo.registerUndo(target, [&] { ++ran; });
    delete target;
    undo.undo();
    EXPECT_EQ(ran, 0);

    list.add(u"A"_qs);
    list.add(u"B"_qs);
    undo.undo();
    QSignalSpy changed(&undo, &UndoManager::changed);
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
    EXPECT_TRUE(undo.undoActionName().isEmpty());
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(Undo, ChangedFiresOncePerUndoOrRedo)
{
    list.addAll({u"A"_qs, u"B"_qs});
    QSignalSpy changed(&undo, &UndoManager::changed);
    undo.undo();
    EXPECT_EQ(changed.count(), 1);
    undo.redo();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}
