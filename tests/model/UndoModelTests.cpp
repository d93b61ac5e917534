// The undo model on a small integer model: histories of perform, undo and redo, drags inside one
// transaction, merging, actions without effect, folding of selection changes, and transactions
// that their manager has already let go.

#include "ChainedAction.h"
#include "TransactionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// The manager is its own model: it hands itself to the actions, and they change value.
struct TestTransactionManager : TransactionManager<TestTransactionManager>
{
    int value = 0;

    int undoCount() const { return static_cast<int>(getUndoStack().size()); }
    int redoCount() const { return static_cast<int>(getRedoStack().size()); }
};

using TestAction = Action<TestTransactionManager>;

// Undo subtracts from whatever value it finds, so it is right only when later changes have been
// undone first. The action does not override merging, so a second step in the same transaction
// undoes the first before it is performed.
struct AdditionAction : TestAction
{
    explicit AdditionAction(int a) : amount(a) {}
    void perform(TestTransactionManager& m) override { m.value += amount; }
    void undo(TestTransactionManager& m) override { m.value -= amount; }
    bool hasEffect() const override { return amount != 0; }
    int amount;
};

// Integer division gives the old value back exactly because undo meets the product that perform
// left, as in 13 * 5 = 65 and 65 / 5 = 13. The factor must not be zero.
struct MultiplicationAction : TestAction
{
    explicit MultiplicationAction(int f) : factor(f) {}
    void perform(TestTransactionManager& m) override { m.value *= factor; }
    void undo(TestTransactionManager& m) override { m.value /= factor; }
    bool hasEffect() const override { return factor != 1; }
    int factor;
};

using AddThenMultiply = ChainedAction<TestTransactionManager, AdditionAction, MultiplicationAction>;

// Apply is what changes the model; commit only records. The arguments are forwarded so that the
// owned parts of a chain can be moved into it.
template <typename A, typename... Args> void commitOne(TestTransactionManager& m, Args&&... args)
{
    auto transaction = m.beginTransaction<A>();
    transaction.apply(std::make_unique<A>(std::forward<Args>(args)...));
    transaction.commit();
}

// A void value also converts to false, so a caller that has to tell "not set yet" from "false"
// must ask isVoid first.
bool valueIsTrue(const juce::Value& v)
{
    return static_cast<bool>(v.getValue());
}

// The three numbers are the state expected after the step has run, not the change it makes.
struct HistoryStep
{
    std::string what;
    std::function<void(TestTransactionManager&)> run;
    int value;
    int undoEntries;
    int redoEntries;
};

} // namespace

TEST(TransactionTest, FollowsHistoryOfPerformUndoAndRedo)
{
    // All steps run on one manager, each starting where the one before it ended, so a new step
    // shifts the numbers of those after it. The lambdas take auto, which makes the manager's type
    // dependent and calls for the word template before beginTransaction.
    const std::vector<HistoryStep> steps = {
        {"add 5", [](auto& m) { commitOne<AdditionAction>(m, 5); }, 5, 1, 0},
        {"commit without an action", [](auto& m) { m.template beginTransaction<AdditionAction>().commit(); }, 5, 1, 0},
        {"add 0", [](auto& m) { commitOne<AdditionAction>(m, 0); }, 5, 1, 0},
        {"drag: add 3, then 5, then 3",
         [](auto& m)
         {
             // The value comes in at 5. Each apply first takes back the previous step: 5 + 3 = 8,
             // back to 5 and + 5 = 10, back to 5 and + 3 = 8. The whole drag adds one undo entry.
             auto transaction = m.template beginTransaction<AdditionAction>();
             transaction.apply(std::make_unique<AdditionAction>(3));
             EXPECT_EQ(m.value, 8);
             transaction.apply(std::make_unique<AdditionAction>(5));
             EXPECT_EQ(m.value, 10);
             transaction.apply(std::make_unique<AdditionAction>(3));
             EXPECT_EQ(m.value, 8);
             transaction.commit();
         },
         8, 2, 0},
        {"undo", [](auto& m) { m.undo(); }, 5, 1, 1},
        {"undo", [](auto& m) { m.undo(); }, 0, 0, 2},
        {"undo on an empty stack", [](auto& m) { m.undo(); }, 0, 0, 2},
        {"redo", [](auto& m) { m.redo(); }, 5, 1, 1},
        {"undo", [](auto& m) { m.undo(); }, 0, 0, 2},
        {"redo", [](auto& m) { m.redo(); }, 5, 1, 1},
        {"redo", [](auto& m) { m.redo(); }, 8, 2, 0},
        {"redo on an empty stack", [](auto& m) { m.redo(); }, 8, 2, 0},
        {"chain: add 5, multiply by 5",
         [](auto& m)
         {
             auto transaction = m.template beginTransaction<AddThenMultiply>();
             // From 8 the chain gives (8 + 5) * 5 = 65. Undoing in reverse gives 65 / 5 - 5 = 8;
             // subtracting first would give 60 / 5 = 12.
             transaction.apply(std::make_unique<AddThenMultiply>(std::make_unique<AdditionAction>(5),
                                                                 std::make_unique<MultiplicationAction>(5)));
             transaction.commit();
         },
         65, 3, 0},
        {"undo divides first, then subtracts", [](auto& m) { m.undo(); }, 8, 2, 1},
        {"redo", [](auto& m) { m.redo(); }, 65, 3, 0},
        {"undo twice", [](auto& m) { m.undo(), m.undo(); }, 5, 1, 2},
        {"an effective commit drops the redo history", [](auto& m) { commitOne<AdditionAction>(m, 1); }, 6, 2, 0},
    };

    TestTransactionManager m;
    EXPECT_TRUE(m.canUndo.getValue().isVoid());
    EXPECT_TRUE(m.canRedo.getValue().isVoid());

    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        step.run(m);
        EXPECT_EQ(m.value, step.value);
        EXPECT_EQ(m.undoCount(), step.undoEntries);
        EXPECT_EQ(m.redoCount(), step.redoEntries);
        EXPECT_FALSE(m.hasOpenTransaction());
        // A flag that is still void has not been set so far and is passed over; once set, it must
        // agree with its stack after each step.
        if (! m.canUndo.getValue().isVoid())
        {
            EXPECT_EQ(valueIsTrue(m.canUndo), step.undoEntries > 0);
        }
        if (! m.canRedo.getValue().isVoid())
        {
            EXPECT_EQ(valueIsTrue(m.canRedo), step.redoEntries > 0);
        }
    }
    // By now the flag must really have been set, since a void one would read as false and fail
    // here.
    EXPECT_TRUE(valueIsTrue(m.canUndo));
    EXPECT_FALSE(valueIsTrue(m.canRedo));
}

TEST(TransactionTest, CommitsWithoutEffectLeaveHistoryAndValuesAlone)
{
    using Chain = ChainedAction<TestTransactionManager, AdditionAction, MultiplicationAction>;
    struct Case
    {
        std::string what;
        std::function<void(TestTransactionManager&)> commit;
    };
    const std::vector<Case> cases = {
        {"no action applied", [](auto& m) { m.template beginTransaction<AdditionAction>().commit(); }},
        {"an action without effect", [](auto& m) { commitOne<AdditionAction>(m, 0); }},
        {"a chain of null parts", [](auto& m) { commitOne<Chain>(m, nullptr, nullptr); }},
        {"a chain of parts without effect", [](auto& m)
         { commitOne<Chain>(m, std::make_unique<AdditionAction>(0), std::make_unique<MultiplicationAction>(1)); }},
        {"a drag whose last step has no effect",
         [](auto& m)
         {
             // The second step undoes the 4 before it turns out to have no effect, so the value is
             // back where it was when commit finds nothing to record.
             auto transaction = m.template beginTransaction<AdditionAction>();
             transaction.apply(std::make_unique<AdditionAction>(4));
             transaction.apply(std::make_unique<AdditionAction>(0));
             transaction.commit();
         }},
        {"a drag that ends with no action",
         [](auto& m)
         {
             auto transaction = m.template beginTransaction<AdditionAction>();
             transaction.apply(std::make_unique<AdditionAction>(4));
             // Applying null still undoes the 4 and leaves the transaction without an action.
             transaction.apply(nullptr);
             transaction.commit();
         }},
        {"a null action committed directly",
         [](auto& m)
         {
             // Commit takes the pointer by reference, so a named variable is needed even for a
             // null one.
             std::unique_ptr<AdditionAction> none;
             m.commit(none);
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestTransactionManager m;
        commitOne<AdditionAction>(m, 2);
        commitOne<AdditionAction>(m, 3);
        m.undo(); // one entry on each stack

        c.commit(m);

        EXPECT_EQ(m.value, 2);
        EXPECT_EQ(m.undoCount(), 1);
        EXPECT_EQ(m.redoCount(), 1);
        EXPECT_TRUE(valueIsTrue(m.canRedo));
        EXPECT_FALSE(m.hasOpenTransaction());
        // Counting the redo entry is not enough: running it shows that it still fits the model, 2
        // + 3 = 5.
        m.redo();
        EXPECT_EQ(m.value, 5);
    }
}

// A null part is skipped, and one part with an effect is enough for the whole chain to be
// recorded: 2 * 3 = 6, and undo gives 6 / 3 = 2.
TEST(TransactionTest, ChainWithOneEffectivePartIsRecorded)
{
    TestTransactionManager m;
    m.value = 2;
    commitOne<AddThenMultiply>(m, nullptr, std::make_unique<MultiplicationAction>(3));
    EXPECT_EQ(m.value, 6);
    EXPECT_EQ(m.undoCount(), 1);
    m.undo();
    EXPECT_EQ(m.value, 2);
}

TEST(TransactionTest, CommitHandsBackAnActionItDoesNotRecord)
{
    TestTransactionManager m;
    auto ineffective = std::make_unique<AdditionAction>(0);
    // The pointer is moved from only when the action is recorded, so the caller still owns one
    // that was turned down.
    m.commit(ineffective);
    EXPECT_NE(ineffective, nullptr);

    auto effective = std::make_unique<AdditionAction>(1);
    // Commit does not perform, so this is done by hand to keep the model in step with the entry
    // about to be recorded.
    effective->perform(m);
    m.commit(effective);
    EXPECT_EQ(effective, nullptr);
    EXPECT_EQ(m.undoCount(), 1);
}

namespace
{

// Sets the value to target, remembering what it found; a newer step of the same drag is taken
// over by setting its target directly, without undoing first.
struct SetValueAction : TestAction
{
    // The log is held by reference and written on each perform, undo and merge, so it must be
    // alive for as long as those can be called.
    SetValueAction(int from, int to, std::vector<std::string>& calls) : before(from), target(to), log(calls) {}
    void perform(TestTransactionManager& m) override
    {
        log.push_back("perform " + std::to_string(target));
        m.value = target;
    }
    // Puts back the remembered value instead of computing an inverse, so the result does not
    // depend on what the model holds now.
    void undo(TestTransactionManager& m) override
    {
        log.push_back("undo " + std::to_string(target));
        m.value = before;
    }
    // Called on the older step with the newer one. Both must start from the same value, because
    // the newer step is the one that remains and its undo has to lead back to the drag's start. On
    // success the model must look as if the newer step had been performed; on refusal it must be
    // untouched, since the older step is then undone.
    bool tryMerge(TestTransactionManager& m, const TestAction& newer) override
    {
        // The cast gives null for an action of another kind, which then counts as a refusal.
        const auto* step = dynamic_cast<const SetValueAction*>(&newer);
        if (step == nullptr || step->before != before)
            return false;
        log.push_back("merge " + std::to_string(target) + " into " + std::to_string(step->target));
        m.value = step->target;
        return true;
    }
    bool hasEffect() const override { return before != target; }

    int before;
    int target;
    std::vector<std::string>& log;
};

} // namespace

TEST(TransactionTest, DragStepsMergeIntoOneUndoStep)
{
    TestTransactionManager m;
    m.value = 10;
    std::vector<std::string> calls;

    auto transaction = m.beginTransaction<SetValueAction>();
    // Each step starts from 10, not from the target before it, which is what lets them merge. The
    // steps to 14 and 12 are never performed in the drag itself; the step from 10 to 12 is what
    // gets recorded, so undo gives 10 and redo performs 12.
    for (int target : {11, 14, 12})
    {
        transaction.apply(std::make_unique<SetValueAction>(10, target, calls));
        EXPECT_EQ(m.value, target);
    }
    transaction.commit();

    const std::vector<std::string> expected = {"perform 11", "merge 11 into 14", "merge 14 into 12"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(m.undoCount(), 1);
    m.undo();
    EXPECT_EQ(m.value, 10);
    m.redo();
    EXPECT_EQ(m.value, 12);
}

TEST(TransactionTest, RefusedMergeUndoesBeforePerformingTheNewStep)
{
    TestTransactionManager m;
    std::vector<std::string> calls;

    auto transaction = m.beginTransaction<SetValueAction>();
    transaction.apply(std::make_unique<SetValueAction>(0, 3, calls));
    // The origins 7 and 0 differ, so the first step is undone and the value returns to 0. This
    // step changes nothing and is not performed, but it becomes the current action, which is why
    // "undo 7" appears before "perform 4".
    transaction.apply(std::make_unique<SetValueAction>(7, 7, calls)); // other origin: refused, no effect
    EXPECT_EQ(m.value, 0);
    transaction.apply(std::make_unique<SetValueAction>(0, 4, calls));
    transaction.commit();

    const std::vector<std::string> expected = {"perform 3", "undo 3", "undo 7", "perform 4"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(m.value, 4);
}

TEST(TransactionTest, DragReturnedToItsStartRestoresTheModelAndRecordsNothing)
{
    TestTransactionManager m;
    m.value = 9;
    auto transaction = m.beginTransaction<MultiplicationAction>();
    // Each factor replaces the one before: 9 * 2 = 18, back to 9 and * 3 = 27, back to 9 and * 5 =
    // 45. Factors that piled up would give 270.
    for (int factor : {2, 3, 5})
        transaction.apply(std::make_unique<MultiplicationAction>(factor));
    EXPECT_EQ(m.value, 45);
    // Dividing by 5 brings back 9, and a factor of 1 has no effect, so commit has nothing to
    // record.
    transaction.apply(std::make_unique<MultiplicationAction>(1));
    EXPECT_EQ(m.value, 9);
    transaction.commit();
    EXPECT_EQ(m.value, 9);
    EXPECT_EQ(m.undoCount(), 0);
}

TEST(TransactionTest, ReplacedTransactionKeepsItsEffectAndDoesNothingMore)
{
    TestTransactionManager m;
    auto first = m.beginTransaction<AdditionAction>();
    first.apply(std::make_unique<AdditionAction>(3));
    ASSERT_TRUE(first.isOpen());

    // Beginning a transaction closes the one still open. The first one's action is let go without
    // being undone or recorded, so its 3 stays in the model but cannot be undone.
    auto second = m.beginTransaction<MultiplicationAction>();
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(static_cast<bool>(first));
    EXPECT_EQ(first.getCurrentAction(), nullptr);
    EXPECT_EQ(m.value, 3); // the released action's effect stays

    // The old handle may still be used; its calls are ignored and do not disturb the second
    // transaction.
    first.apply(std::make_unique<AdditionAction>(100));
    first.commit();
    EXPECT_EQ(m.value, 3);
    EXPECT_TRUE(second.isOpen());
    EXPECT_EQ(m.undoCount(), 0);

    second.apply(std::make_unique<MultiplicationAction>(2));
    EXPECT_EQ(m.value, 6);
    second.commit();
    EXPECT_FALSE(second.isOpen());
    // After commit the handle is closed, so the factor 10 is ignored and no second entry appears.
    second.apply(std::make_unique<MultiplicationAction>(10));
    second.commit();

    EXPECT_EQ(m.value, 6);
    EXPECT_EQ(m.undoCount(), 1);
    // Takes back only the doubling, 6 / 2 = 3; the first transaction's 3 is not in the history.
    m.undo();
    EXPECT_EQ(m.value, 3);
}

TEST(TransactionTest, TransactionHeldAliveAfterReplacementDoesNothing)
{
    // Even a holder that keeps the object alive cannot reach the manager through it any more.
    TestTransactionManager m;
    // Built by hand and not by beginTransaction, so it is not the manager's open transaction and
    // its calls change nothing.
    Transaction<TestTransactionManager, AdditionAction> detached(m);
    detached.apply(std::make_unique<AdditionAction>(5));
    detached.commit();
    EXPECT_EQ(m.value, 0);
    EXPECT_FALSE(detached.isCommitted());
    EXPECT_EQ(m.undoCount(), 0);
}

TEST(TransactionTest, HandleOutlivingItsManagerDoesNothing)
{
    auto m = std::make_unique<TestTransactionManager>();
    auto transaction = m->beginTransaction<AdditionAction>();
    transaction.apply(std::make_unique<AdditionAction>(1));
    // The manager goes while the transaction is open. The handle must notice this by itself, since
    // apply and commit may not touch the destroyed manager; getting through those calls is the
    // test.
    m.reset();

    EXPECT_FALSE(transaction.isOpen());
    transaction.apply(std::make_unique<AdditionAction>(2));
    transaction.commit();
}

namespace
{

// Destruction order of history entries, newest first.
struct LoggedAction : TestAction
{
    LoggedAction(int n, std::vector<int>& destroyed) : id(n), log(destroyed) {}
    // Runs as late as the manager's own destruction, so the vector must outlive the manager.
    ~LoggedAction() override { log.push_back(id); }
    void perform(TestTransactionManager& m) override { m.value += id; }
    void undo(TestTransactionManager& m) override { m.value -= id; }
    bool hasEffect() const override { return true; }
    int id;
    std::vector<int>& log;
};

} // namespace

// The destructors write down the order, first when a commit drops the redo stack and then when the
// manager itself goes.
TEST(TransactionTest, DropsHistoryEntriesNewestFirst)
{
    // Declared outside the inner block so that it is still there when the manager's end destroys
    // the remaining actions.
    std::vector<int> destroyed;
    {
        TestTransactionManager m;
        for (int id : {1, 2, 3, 4, 5})
            commitOne<LoggedAction>(m, id, destroyed);
        m.undo();
        m.undo();
        m.undo(); // redo stack: 5, 4, 3 (3 newest)
        // The new entry clears the redo stack from its newest end, which holds 3, the action
        // undone last.
        commitOne<LoggedAction>(m, 6, std::ref(destroyed));
        EXPECT_EQ(destroyed, (std::vector<int>{3, 4, 5}));
        destroyed.clear();
        m.undo(); // redo: 6; undo: 1, 2

        // Left open on purpose, to show what becomes of an uncommitted action when the manager is
        // destroyed.
        auto open = m.beginTransaction<LoggedAction>();
        open.apply(std::make_unique<LoggedAction>(7, destroyed));
    }
    // The redo stack goes first with 6, then the undo stack with 2 and 1, and last the open
    // transaction's 7. The handle is destroyed before the manager, so 7 would come first if the
    // handle owned its action.
    EXPECT_EQ(destroyed, (std::vector<int>{6, 2, 1, 7}));
}

namespace
{

// A model whose selection changes fold into the history the way the note graph's do.
struct SelectingManager : TransactionManager<SelectingManager>
{
    // Only declared here, because it derives from the action type for this manager and is defined
    // once the manager is complete; the alias below needs no more than the name.
    struct Selection;
    using SelectionActionType = Selection;

    void mergeLastActions() override;

    int value = 0;
    int selected = 0;
};

struct SelectingManager::Selection : Action<SelectingManager>
{
    Selection(int from, int to) : before(from), after(to) {}
    void perform(SelectingManager& m) override { m.selected = after; }
    void undo(SelectingManager& m) override { m.selected = before; }
    bool hasEffect() const override { return before != after; }
    int before;
    int after;
};

// Of two selection changes in a row only the newer stays; anything else is chained.
void SelectingManager::mergeLastActions()
{
    const auto& stack = getUndoStack();
    // The size is checked first, as size() - 2 would wrap around on a shorter stack. A chain is
    // not itself a Selection, so a selection change that follows an edit and selection chain fails
    // this test and goes to the general merge.
    if (stack.size() >= 2 && dynamic_cast<const Selection*>(stack[stack.size() - 2].get()) != nullptr &&
        dynamic_cast<const Selection*>(stack.back().get()) != nullptr)
    {
        // Drops the older of the two. The newer keeps its own starting point, so undo returns to
        // the selection just before it and not to the one before both.
        undoStack.erase(undoStack.end() - 2);
        return;
    }
    // The general merge joins the last two entries into one that is undone and redone as a whole.
    TransactionManager<SelectingManager>::mergeLastActions();
}

struct Edit : Action<SelectingManager>
{
    explicit Edit(int a) : amount(a) {}
    void perform(SelectingManager& m) override { m.value += amount; }
    void undo(SelectingManager& m) override { m.value -= amount; }
    bool hasEffect() const override { return amount != 0; }
    int amount;
};

// A model without the alias: nothing is folded.
struct PlainManager : TransactionManager<PlainManager>
{
    int selected = 0;
};

// Takes its old value from the model on perform, so undo is meaningful only after a perform, and
// redo reads the old value afresh.
struct PlainSelection : Action<PlainManager>
{
    explicit PlainSelection(int to) : after(to) {}
    void perform(PlainManager& m) override { before = m.selected, m.selected = after; }
    void undo(PlainManager& m) override { m.selected = before; }
    bool hasEffect() const override { return true; }
    int before = 0;
    int after;
};

// The action type comes first so that it can be named while the manager's type is deduced from the
// argument.
template <typename A, typename M, typename... Args> void commitTo(M& m, Args&&... args)
{
    auto transaction = m.template beginTransaction<A>();
    transaction.apply(std::make_unique<A>(std::forward<Args>(args)...));
    transaction.commit();
}

} // namespace

TEST(TransactionTest, SelectionChangesFoldIntoTheHistory)
{
    using S = SelectingManager::Selection;
    // The last two numbers are the state after a single undo, which shows what the newest entry
    // contains.
    struct Case
    {
        std::string what;
        std::function<void(SelectingManager&)> commits;
        int undoEntries;
        int valueAfterOneUndo;
        int selectedAfterOneUndo;
    };
    // With 0 to 1 and then 1 to 2, only the second is kept, so undo gives 1. After an edit,
    // selection changes join its entry, so one undo takes back the edit and both changes and gives
    // 0 and 0. An edit does not join an earlier selection change: two entries remain, and one undo
    // leaves 1 selected.
    const std::vector<Case> cases = {
        {"one selection change", [](auto& m) { commitTo<S>(m, 0, 1); }, 1, 0, 0},
        {"two selection changes keep the newer", [](auto& m) { commitTo<S>(m, 0, 1), commitTo<S>(m, 1, 2); }, 1, 0, 1},
        {"a selection change after an edit chains onto it", [](auto& m) { commitTo<Edit>(m, 5), commitTo<S>(m, 0, 1); },
         1, 0, 0},
        {"further selection changes chain onto the chain",
         [](auto& m) { commitTo<Edit>(m, 5), commitTo<S>(m, 0, 1), commitTo<S>(m, 1, 2); }, 1, 0, 0},
        {"an edit after a selection change stays apart", [](auto& m) { commitTo<S>(m, 0, 1), commitTo<Edit>(m, 5); }, 2,
         0, 1},
        {"a selection change without effect is not recorded",
         [](auto& m) { commitTo<Edit>(m, 5), commitTo<S>(m, 0, 0); }, 1, 0, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SelectingManager m;
        c.commits(m);
        // Remembered before the undo, so that redo can be held against the exact state the commits
        // left.
        const int value = m.value, selected = m.selected;
        EXPECT_EQ(static_cast<int>(m.getUndoStack().size()), c.undoEntries);

        m.undo();
        EXPECT_EQ(m.value, c.valueAfterOneUndo);
        EXPECT_EQ(m.selected, c.selectedAfterOneUndo);
        m.redo();
        EXPECT_EQ(m.value, value);
        EXPECT_EQ(m.selected, selected);
    }
}

TEST(TransactionTest, WithoutSelectionActionTypeNothingIsFolded)
{
    PlainManager m;
    commitTo<PlainSelection>(m, 1);
    commitTo<PlainSelection>(m, 2);
    EXPECT_EQ(m.getUndoStack().size(), 2u);

    // Nothing was folded on commit, but the merge can still be asked for, and it chains any two
    // entries. Undo then runs back from 2 to 1 to 0 in one step, and redo forward to 2.
    m.mergeLastActions();
    ASSERT_EQ(m.getUndoStack().size(), 1u);
    m.undo();
    EXPECT_EQ(m.selected, 0);
    m.redo();
    EXPECT_EQ(m.selected, 2);
}

TEST(TransactionTest, MergeLastActionsWithFewerThanTwoEntriesDoesNothing)
{
    PlainManager m;
    // Called with an empty stack here and with a single entry below; neither call may change the
    // history, and the one entry must still undo to 0.
    m.mergeLastActions();
    commitTo<PlainSelection>(m, 1);
    m.mergeLastActions();
    EXPECT_EQ(m.getUndoStack().size(), 1u);
    m.undo();
    EXPECT_EQ(m.selected, 0);
}
