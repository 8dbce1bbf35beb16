/*
 * Pins down how QXEvent keeps and calls its handlers. The tests subscribe member functions or
 * lambdas that append to one string journal, call Trigger and compare the whole journal, so order,
 * number of calls and payload are checked at once. Registrations are taken back either by owner
 * and operation or by the token that Subscribe returned. The later tests change the list, raise
 * again or throw from inside a handler, which fixes the central rule: a raise calls the handlers
 * that were listed when it began.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/events/QXEvent.h"

namespace {

// Records every call in one shared journal, tagged by the listener's name.
struct Listener {
  // Not owned: the vector must outlive the listener.
  std::vector<std::string>* journal;
  std::string name;

  void OnPing() { journal->push_back(name); }
  // Takes its own copy, whereas OnTextRef binds a const reference. The ":" and "&" in the entries
  // tell which of the two ran.
  void OnText(std::string text) { journal->push_back(name + ":" + text); }
  void OnTextRef(const std::string& text) { journal->push_back(name + "&" + text); }
  void OnThree(int a, std::string b, bool c) {
    journal->push_back(name + ":" + std::to_string(a) + b + (c ? "T" : "F"));
  }
  void OnPingConst() const { journal->push_back(name + "(const)"); }
  void OnPong() { journal->push_back(name + "!"); }
};

struct Base {
  std::vector<std::string>* journal;
  void OnBase() { journal->push_back("base"); }
};
struct Other {
  int padding = 0;
};
// The order of the bases matters: Base comes first so that it shares its address with the whole
// object, which the test on subobjects depends on.
struct Derived : Base, Other {
  void OnDerived() { journal->push_back("derived"); }
};

struct Polymorphic {
  std::vector<std::string>* journal;
  virtual ~Polymorphic() = default;
  // Base and child log different texts, so the journal shows which override was reached.
  virtual void OnVirtual() { journal->push_back("poly-base"); }
};
struct PolymorphicChild : Polymorphic {
  void OnVirtual() override { journal->push_back("poly-child"); }
};

// GoogleTest builds a fresh fixture for each test, so the journal starts empty. The listeners hold
// its address and are members beside it, so they live equally long.
class QXEventTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;
  Listener a{&journal, "a"};
  Listener b{&journal, "b"};
  Listener c{&journal, "c"};
};

TEST_F(QXEventTest, RaisingWithoutHandlersDoesNothing) {
  QXEvent<> none;
  QXEvent<std::string> one;
  EXPECT_NO_THROW(none.Trigger());
  EXPECT_NO_THROW(one.Trigger("x"));
  EXPECT_EQ(none.Count(), 0u);
}

TEST_F(QXEventTest, HandlersRunInSubscriptionOrderWithThePayload) {
  QXEvent<std::string> event;
  // Subscribing b before a tells subscription order apart from an order by name or by address.
  event.Subscribe(&b, &Listener::OnText);
  event.Subscribe(&a, &Listener::OnText);
  event.Subscribe([this](std::string text) { journal.push_back("fn:" + text); });
  event.Subscribe(&c, &Listener::OnTextRef);
  event.Trigger("hi");
  EXPECT_EQ(journal, (std::vector<std::string>{"b:hi", "a:hi", "fn:hi", "c&hi"}));
}

TEST_F(QXEventTest, ThreeValuesArriveInOrder) {
  QXEvent<int, std::string, bool> event;
  event.Subscribe(&a, &Listener::OnThree);
  event.Trigger(7, "x", true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:7xT"}));
}

TEST_F(QXEventTest, EachHandlerGetsItsOwnCopyOfThePayload) {
  QXEvent<std::string> event;
  // This handler alters its by-value parameter. If the handlers shared one string, or the payload
  // were moved into the first of them, the second would not log a plain "v".
  event.Subscribe([this](std::string text) {
    text += "-changed";
    journal.push_back(text);
  });
  event.Subscribe([this](std::string text) { journal.push_back(text); });
  event.Trigger("v");
  EXPECT_EQ(journal, (std::vector<std::string>{"v-changed", "v"}));
}

TEST_F(QXEventTest, DoubleSubscriptionRunsTwiceAndOneUnsubscribeLeavesOne) {
  QXEvent<> event;
  event.Subscribe(&a, &Listener::OnPing);
  event.Subscribe(&a, &Listener::OnPing);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "a"}));
  journal.clear();
  event.Unsubscribe(&a, &Listener::OnPing);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
  event.Unsubscribe(&a, &Listener::OnPing);
  journal.clear();
  event.Trigger();
  EXPECT_TRUE(journal.empty());
}

TEST_F(QXEventTest, UnsubscribeRemovesTheMostRecentEqualRegistration) {
  QXEvent<> event;
  event.Subscribe(&a, &Listener::OnPing);
  event.Subscribe(&b, &Listener::OnPing);
  event.Subscribe(&a, &Listener::OnPing);
  event.Subscribe(&c, &Listener::OnPing);
  // The list is a, b, a, c. Dropping the later a leaves a, b, c; dropping the earlier one would
  // give b, a, c.
  event.Unsubscribe(&a, &Listener::OnPing);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(QXEventTest, IdentityNeedsBothOwnerAndOperation) {
  QXEvent<> event;
  // The two unregistered pairs below each share something with a registered one: b is listed with
  // another operation, and OnPing is listed for other owners. Matching on one half alone would
  // wrongly remove an entry.
  event.Subscribe(&a, &Listener::OnPing);
  event.Subscribe(&a, &Listener::OnPong);
  event.Subscribe(&b, &Listener::OnPing);
  event.Unsubscribe(&b, &Listener::OnPong);  // never registered
  event.Unsubscribe(&c, &Listener::OnPing);  // never registered
  EXPECT_EQ(event.Count(), 3u);
  event.Unsubscribe(&a, &Listener::OnPing);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"a!", "b"}));
}

TEST_F(QXEventTest, UnsubscribingWhatWasNeverSubscribedChangesNothing) {
  QXEvent<> event;
  event.Unsubscribe(&a, &Listener::OnPing);
  // Subscribe returns token 0 when it registers nothing, so a caller can hand that value back
  // without checking it first.
  event.Unsubscribe(QXEvent<>::Token{0});
  event.Unsubscribe(QXEvent<>::Token{42});
  event.Subscribe(&a, &Listener::OnPing);
  event.Unsubscribe(QXEvent<>::Token{42});
  event.Unsubscribe(&a, &Listener::OnPong);
  EXPECT_EQ(event.Count(), 1u);
}

TEST_F(QXEventTest, TokensRemoveExactlyTheirRegistration) {
  QXEvent<> event;
  const auto first = event.Subscribe([this] { journal.push_back("1"); });
  const auto second = event.Subscribe([this] { journal.push_back("2"); });
  EXPECT_NE(first, second);
  EXPECT_NE(first, QXEvent<>::Token{0});
  event.Subscribe(&a, &Listener::OnPing);
  event.Unsubscribe(first);
  event.Unsubscribe(first);  // already gone: no effect on the others
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"2", "a"}));
}

TEST_F(QXEventTest, AnEmptyFunctionIsNotRegistered) {
  QXEvent<int> event;
  // Calling an unset std::function throws std::bad_function_call, so if it were put on the list
  // Trigger(3) would throw.
  std::function<void(int)> unset;
  EXPECT_EQ(event.Subscribe(unset), QXEvent<int>::Token{0});
  event.Subscribe([this](int v) { journal.push_back(std::to_string(v)); });
  EXPECT_NO_THROW(event.Trigger(3));
  EXPECT_EQ(journal, (std::vector<std::string>{"3"}));
  EXPECT_EQ(event.Count(), 1u);
}

TEST_F(QXEventTest, SubobjectsAtTheSameAddressAreDifferentOwners) {
  // Derived's first base lives at the derived object's address: the operation's class
  // must take part in the identity or one would unsubscribe the other.
  QXEvent<> event;
  Derived d;
  d.journal = &journal;
  event.Subscribe(&d, &Derived::OnDerived);
  // Same address as the registration above, but a different class and operation. Removing
  // OnDerived must leave this entry, hence the single "base".
  event.Subscribe(static_cast<Base*>(&d), &Base::OnBase);
  event.Unsubscribe(&d, &Derived::OnDerived);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"base"}));
}

TEST_F(QXEventTest, InheritedOperationOfADerivedOwner) {
  QXEvent<> event;
  Derived d;
  d.journal = &journal;
  // The owner is a Derived* while the operation belongs to Base. The removal below passes a Base*
  // instead and must still match, so identity cannot hang on the pointer type the caller happened
  // to use.
  event.Subscribe(&d, &Base::OnBase);
  event.Trigger();
  event.Unsubscribe(static_cast<Base*>(&d), &Base::OnBase);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"base"}));
}

TEST_F(QXEventTest, VirtualOperationsDispatchAndUnsubscribe) {
  QXEvent<> event;
  PolymorphicChild child;
  child.journal = &journal;
  // A pointer to a virtual member function dispatches on the object, so naming
  // Polymorphic::OnVirtual still logs "poly-child".
  event.Subscribe(&child, &Polymorphic::OnVirtual);
  event.Trigger();
  event.Unsubscribe(&child, &Polymorphic::OnVirtual);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"poly-child"}));
}

TEST_F(QXEventTest, ConstOperations) {
  QXEvent<> event;
  // Subscribing through a const reference works only with a const operation. The first raise logs
  // "a(const)" and "a", the second just "a".
  const Listener& constA = a;
  event.Subscribe(&constA, &Listener::OnPingConst);
  event.Subscribe(&a, &Listener::OnPing);
  event.Trigger();
  event.Unsubscribe(&constA, &Listener::OnPingConst);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"a(const)", "a", "a"}));
}

TEST_F(QXEventTest, SelfUnsubscribeDuringARaiseShowsOnTheNextRaise) {
  QXEvent<> event;
  // Declared ahead and captured by reference, because the token exists only once Subscribe has
  // returned. A copy captured by value would still be 0 when the handler runs.
  QXEvent<>::Token self = 0;
  self = event.Subscribe([&] {
    journal.push_back("self");
    event.Unsubscribe(self);
  });
  event.Subscribe(&a, &Listener::OnPing);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"self", "a"}));
  journal.clear();
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST_F(QXEventTest, UnsubscribingALaterHandlerDuringARaiseStillCallsIt) {
  QXEvent<> event;
  // Removes b before its turn, yet b still runs in this raise. Whoever unsubscribes an owner from
  // a handler must therefore keep that owner alive until the raise ends.
  event.Subscribe([&] {
    journal.push_back("remover");
    event.Unsubscribe(&b, &Listener::OnPing);
  });
  event.Subscribe(&b, &Listener::OnPing);
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"remover", "b"}));
  journal.clear();
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"remover"}));
}

TEST_F(QXEventTest, SubscribingDuringARaiseWaitsForTheNextRaise) {
  QXEvent<> event;
  event.Subscribe([&] {
    journal.push_back("adder");
    // Adds one more c on each raise. The second raise logs c once, since the registration it makes
    // itself waits for a third.
    event.Subscribe(&c, &Listener::OnPing);
  });
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"adder"}));
  journal.clear();
  event.Trigger();
  EXPECT_EQ(journal, (std::vector<std::string>{"adder", "c"}));
}

TEST_F(QXEventTest, ARaiseInsideARaiseSeesTheListOfItsOwnStart) {
  QXEvent<int> event;
  // Trigger(0) logs "outer0", adds the late handler and raises again. The inner raise starts with
  // both on the list and logs "outer1" and "late1". Back in the outer raise, whose list held one
  // handler, no "late0" follows. The depth check ends the recursion.
  event.Subscribe([&](int depth) {
    journal.push_back("outer" + std::to_string(depth));
    if (depth == 0) {
      event.Subscribe([&](int d) { journal.push_back("late" + std::to_string(d)); });
      event.Trigger(1);
    }
  });
  event.Trigger(0);
  EXPECT_EQ(journal, (std::vector<std::string>{"outer0", "outer1", "late1"}));
}

TEST_F(QXEventTest, AThrowingHandlerStopsTheRaiseAndLeavesTheList) {
  QXEvent<> event;
  event.Subscribe(&a, &Listener::OnPing);
  // The exception leaves through Trigger, so b is not reached. Raising a second time gives the
  // same result, which shows that the first failure left no raise half open.
  event.Subscribe([] { throw std::runtime_error("boom"); });
  event.Subscribe(&b, &Listener::OnPing);
  EXPECT_THROW(event.Trigger(), std::runtime_error);
  EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
  EXPECT_EQ(event.Count(), 3u);
  journal.clear();
  EXPECT_THROW(event.Trigger(), std::runtime_error);
  EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST_F(QXEventTest, AThrowingHandlerAfterChangingTheListKeepsTheChange) {
  QXEvent<> event;
  event.Subscribe([&] {
    // The journal stays empty because the throw ends the raise before a's turn; the removal alone
    // would have let a run once more. Count drops from 2 to 1, so the change survives the
    // exception.
    event.Unsubscribe(&a, &Listener::OnPing);
    throw std::runtime_error("boom");
  });
  event.Subscribe(&a, &Listener::OnPing);
  EXPECT_THROW(event.Trigger(), std::runtime_error);
  EXPECT_EQ(event.Count(), 1u);
  EXPECT_TRUE(journal.empty());
}

}  // namespace
