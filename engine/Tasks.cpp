/*
 * Keeps two lists of tasks, timed and end-of-frame, and runs them when RunDue and RunEndOfFrame
 * are called. Every task goes in through Add and shares a small state object with its handle;
 * cancelling through the handle only sets a flag there, and the run methods skip flagged tasks and
 * later erase them. Both run methods work on a batch held apart from the stored list, so actions
 * may add tasks meanwhile.
 */
#include "engine/Tasks.h"

#include <algorithm>
#include <utility>

namespace engine {

void TaskHandle::Cancel() {
  if (state_) state_->cancelled = true;
}

bool TaskHandle::Pending() const { return state_ && !state_->cancelled && !state_->done; }

TaskScheduler::TaskScheduler(Invoker invoker) : invoker_(std::move(invoker)) {}

// Copies of a task share its action and state, so a flag set through the handle shows in every
// copy. seq is unique and rising; it breaks ties between equal due times and identifies the stored
// task.
TaskHandle TaskScheduler::Add(Kind kind, double due, double interval, Action action, const void* owner) {
  auto state = std::make_shared<TaskHandle::State>();
  Task task{kind, due, interval, std::make_shared<Action>(std::move(action)), state, owner, ++seq_};
  if (kind == Kind::EndOfFrame || kind == Kind::EndOfFrameRepeat)
    endOfFrame_.push_back(std::move(task));
  else
    timed_.push_back(std::move(task));
  return TaskHandle(state);
}

TaskHandle TaskScheduler::After(double dueGameTime, Action action, const void* owner) {
  return Add(Kind::Once, dueGameTime, 0, std::move(action), owner);
}

TaskHandle TaskScheduler::Every(double firstDueRealTime, double interval, Action action, const void* owner) {
  return Add(Kind::Repeat, firstDueRealTime, interval, std::move(action), owner);
}

TaskHandle TaskScheduler::AtEndOfFrame(Action action, const void* owner) {
  return Add(Kind::EndOfFrame, 0, 0, std::move(action), owner);
}

TaskHandle TaskScheduler::EveryEndOfFrame(Action action, const void* owner) {
  return Add(Kind::EndOfFrameRepeat, 0, 0, std::move(action), owner);
}

void TaskScheduler::CancelOwnedBy(const void* owner) {
  // Null marks a task without an owner, so matching on it would cancel all of those.
  if (!owner) return;
  for (auto* list : {&timed_, &endOfFrame_})
    for (Task& t : *list)
      if (t.owner == owner) t.state->cancelled = true;
}

void TaskScheduler::CancelAll() {
  // The flags are set before the lists are emptied because handles, and the copies RunDue may be
  // working through, see only the shared state.
  for (auto* list : {&timed_, &endOfFrame_})
    for (Task& t : *list) t.state->cancelled = true;
  timed_.clear();
  endOfFrame_.clear();
}

void TaskScheduler::Call(const Task& task) {
  // The action is shared so that a task cancelled (and erased) from inside itself stays alive.
  std::shared_ptr<Action> action = task.action;
  if (invoker_)
    invoker_(*action);
  else
    (*action)();
}

void TaskScheduler::RunDue(double gameTime, double realTime) {
  std::vector<Task> due;
  for (Task& t : timed_) {
    if (t.state->cancelled) continue;
    double now = t.kind == Kind::Once ? gameTime : realTime;
    if (t.due <= now) due.push_back(t);
  }
  std::stable_sort(due.begin(), due.end(), [](const Task& a, const Task& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (Task& t : due) {
    if (t.state->cancelled) continue;  // cancelled by an earlier task of this batch
    // Marked before the call, so Pending() is already false inside the action.
    if (t.kind == Kind::Once) t.state->done = true;
    Call(t);
    if (t.kind == Kind::Repeat && !t.state->cancelled) {
      // Reschedule the stored copy; a late frame does not cause a burst of calls.
      double next = t.due + t.interval;
      // With due 1.0 and interval 0.5, a call at 1.2 sets 1.5; a call at 3.0 finds 1.5 already
      // past and sets 3.5, so one call stands for the five that fell due.
      if (next <= realTime) next = realTime + t.interval;
      // t is a copy, and the action may have added tasks and moved the stored ones, so the
      // original is looked up by seq.
      for (Task& stored : timed_)
        if (stored.seq == t.seq) stored.due = next;
    }
  }
  std::erase_if(timed_, [](const Task& t) { return t.state->cancelled || t.state->done; });
}

double TaskScheduler::RealSecondsToNextTask(double gameTime, double realTime, double timeScale, bool gamePaused) const {
  // Repeating end-of-frame tasks are passed over; counting them would make the answer 0 for as
  // long as one exists.
  for (const Task& t : endOfFrame_)
    if (!t.state->cancelled && t.kind == Kind::EndOfFrame) return 0;
  double next = -1;
  for (const Task& t : timed_) {
    if (t.state->cancelled || t.state->done) continue;
    double in = 0;
    if (t.kind == Kind::Once) {
      // Due 12 at game time 10 with scale 0.5 is 4 real seconds away. A stopped clock is skipped
      // before the division by the scale.
      if (gamePaused || timeScale <= 0) continue;
      in = (t.due - gameTime) / timeScale;
    } else {
      in = t.due - realTime;
    }
    in = std::max(0.0, in);
    if (next < 0 || in < next) next = in;
  }
  return next;
}

void TaskScheduler::RunEndOfFrame() {
  std::vector<Task> batch;
  batch.swap(endOfFrame_);
  for (Task& t : batch) {
    if (t.state->cancelled) continue;
    if (t.kind == Kind::EndOfFrame) t.state->done = true;
    Call(t);
  }
  // Repeating ones go back in front of anything queued during this batch.
  std::vector<Task> keep;
  for (Task& t : batch)
    if (t.kind == Kind::EndOfFrameRepeat && !t.state->cancelled) keep.push_back(std::move(t));
  for (Task& t : endOfFrame_)
    if (!t.state->cancelled) keep.push_back(std::move(t));
  endOfFrame_.swap(keep);
}

std::size_t TaskScheduler::PendingCount() const {
  std::size_t n = 0;
  for (auto* list : {&timed_, &endOfFrame_})
    for (const Task& t : *list)
      if (!t.state->cancelled && !t.state->done) ++n;
  return n;
}

}  // namespace engine
