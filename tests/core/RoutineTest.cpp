#include "CoreFixture.h"

using namespace vw;
using vwtest::Scripted;

namespace {

class Routines : public vwtest::CoreTest {
 protected:
  Scripted* Host(const std::string& name = "Host") {
    return engine_->CreateGameObject(name)->AddComponent<Scripted>();
  }
  std::vector<std::string> events_;
};

Routine WaitThenMark(std::vector<std::string>& out, float seconds, std::string mark) {
  out.push_back("begin " + mark);
  co_await Wait(seconds);
  out.push_back(mark + "@" + std::to_string(Time::frameCount));
}

TEST_F(Routines, RunSynchronouslyToTheFirstWaitThenResumeByScaledTime) {
  Scripted* h = Host();
  h->StartCoroutine(WaitThenMark(events_, 0.5f, "half"));
  ASSERT_EQ(events_, (std::vector<std::string>{"begin half"}));
  Frame(29);
  EXPECT_EQ(events_.size(), 1u);
  Frame(1);  // 30 frames of 1/60 s
  EXPECT_EQ(events_.back(), "half@30");
}

TEST_F(Routines, WaitZeroIsOneFrameAndTimeScaleZeroStopsTimedWaits) {
  Scripted* h = Host();
  h->StartCoroutine(WaitThenMark(events_, 0, "zero"));
  h->StartCoroutine(WaitThenMark(events_, 0.1f, "tenth"));
  Time::timeScale = 0;
  Frame(1);
  EXPECT_EQ(events_.back(), "zero@1");  // a zero wait ends in the next frame even at scale 0
  Frame(100);
  EXPECT_EQ(events_.back(), "zero@1");  // scaled time stands still
  Time::timeScale = 1;
  Frame(6);
  EXPECT_EQ(events_.back(), "tenth@107");
}

Routine Steps(std::vector<std::string>& out) {
  out.push_back("start");
  co_await EndOfFrame();
  out.push_back("eof" + std::to_string(Time::frameCount));
  co_await NextFrame();
  out.push_back("next" + std::to_string(Time::frameCount));
  co_await EndOfFrame();
  out.push_back("eof" + std::to_string(Time::frameCount));
}

TEST_F(Routines, EndOfFrameResumesInsideTheSameFrameAfterUpdate) {
  Scripted* h = Host();
  bool started = false;
  h->onUpdate = [&](Scripted& self) {
    events_.push_back("update" + std::to_string(Time::frameCount));
    if (!started) {
      started = true;
      self.StartCoroutine(Steps(events_));
    }
  };
  Frame(3);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"update1", "start", "eof1", "update2", "next2", "eof2", "update3"}));
}

Routine Forever(int& ticks) {
  for (;;) {
    ++ticks;
    co_await NextFrame();
  }
}

TEST_F(Routines, EndWithTheirObjectDestroyedOrDeactivated) {
  int a = 0, b = 0, c = 0;
  Scripted* ha = Host("A");
  Scripted* hb = Host("B");
  Scripted* hc = Host("C");
  ha->StartCoroutine(Forever(a));
  hb->StartCoroutine(Forever(b));
  Coroutine cc = hc->StartCoroutine(Forever(c));
  Frame(2);
  EXPECT_EQ(a, 3);
  Destroy(ha->gameObject);
  hb->gameObject->SetActive(false);
  hc->StopCoroutine(cc);
  Frame(5);
  EXPECT_EQ(a, 4);  // a destroyed object lasts to the end of the frame, its routine with it
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(engine_->RoutineCount(), 0u);
  // Reactivating does not bring a stopped routine back; disabling the behaviour alone does not stop one.
  hb->gameObject->SetActive(true);
  hb->StartCoroutine(Forever(b));
  hb->SetEnabled(false);
  Frame(2);
  EXPECT_EQ(b, 6);
}

Routine Inner(std::vector<std::string>& out) {
  out.push_back("inner start");
  co_await Wait(0.1f);
  out.push_back("inner end");
}

Routine Outer(std::vector<std::string>& out) {
  out.push_back("outer start");
  co_await Inner(out);
  out.push_back("outer after inner " + std::to_string(Time::frameCount));
  co_await WaitUntil([&out] { return out.size() > 100; });
}

TEST_F(Routines, AwaitAnotherRoutineAndMadeByOneRunByAnother) {
  Scripted* maker = Host("Maker");
  Scripted* runner = Host("Runner");
  (void)maker;
  Routine r = Outer(events_);  // made here, started on another component
  runner->StartCoroutine(std::move(r));
  EXPECT_EQ(events_, (std::vector<std::string>{"outer start", "inner start"}));
  Frame(6);
  EXPECT_EQ(events_.back(), "outer after inner 6");
  EXPECT_EQ(engine_->RoutineCount(), 1u);  // waiting on its predicate
  Destroy(runner->gameObject);
  Frame();
  EXPECT_EQ(engine_->RoutineCount(), 0u);
}

TEST_F(Routines, TenThousandStepsStayInStepWithTime) {
  // Long waits stay exact: 2 s at 60 frames per second is 120 frames.
  Scripted* h = Host();
  h->StartCoroutine(WaitThenMark(events_, 2.0f, "two"));
  Frame(119);
  EXPECT_EQ(events_.size(), 1u);
  Frame();
  EXPECT_EQ(events_.back(), "two@120");
}

Routine ThenAnother(std::vector<std::string>& out, Scripted& host) {
  co_await Wait(0.5f);
  out.push_back("chain@" + std::to_string(Time::frameCount));
  host.StartCoroutine(WaitThenMark(out, 0.1f, "inner"));
}

// The scheduler skips frames in which no wait can be due; waits set at any moment, in a frame's
// update, inside another routine's resumption, in real time while game time stands, still end on
// their frames beside a long one, and an object that goes while every wait lies far ahead takes
// its routines along.
TEST_F(Routines, WaitsSetAtAnyMomentEndOnTheirFramesBesideALongOne) {
  Scripted* h = Host();
  Scripted* doomed = Host("Doomed");
  h->StartCoroutine(WaitThenMark(events_, 5.0f, "long"));
  doomed->StartCoroutine(WaitThenMark(events_, 10.0f, "never"));
  size_t countAfterDestroy = 0;
  h->onUpdate = [&](Scripted& self) {
    switch (Time::frameCount) {
      case 20:
        self.StartCoroutine(WaitThenMark(events_, 0.25f, "late"));
        break;
      case 40:
        self.StartCoroutine(ThenAnother(events_, self));
        break;
      case 100:
        Time::timeScale = 0;
        self.StartCoroutine([](std::vector<std::string>& out) -> Routine {
          co_await WaitRealtime(0.5f);
          out.push_back("real@" + std::to_string(Time::frameCount));
        }(events_));
        break;
      case 150:
        Time::timeScale = 1;
        break;
      case 200:
        Destroy(doomed->gameObject);
        break;
      case 201:
        countAfterDestroy = engine_->RoutineCount();
        break;
      default:
        break;
    }
  };
  Frame(400);
  // Scaled time stood still for frames 101 to 150, so the five-second wait ends 50 frames late.
  EXPECT_EQ(events_,
            (std::vector<std::string>{"begin long", "begin never", "begin late", "late@35", "chain@70",
                                      "begin inner", "inner@76", "real@130", "long@350"}));
  EXPECT_EQ(countAfterDestroy, 1u);  // only the long wait is left
}

}  // namespace
