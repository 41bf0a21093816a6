// SPDX-License-Identifier: MIT
// An outside program built against the installed linkctl package: a backup
// settings dialog whose controls follow each other.
//
//   "Enable backups"   switches the folder and keep-days fields (and their
//                      label and history icon) on and off;
//   "Schedule"         switches items of two other clusters: the week days
//                      only for a weekly run, the time of day not for hourly;
//   a gate (AND)       enables "Test mail" while backups are on and a report
//                      address is given.
//
// Run without arguments on a terminal; `--headless` runs a scripted session
// on the in-memory backend, checks the controls' states and exits 0 when
// every check holds. Built for the browser (emscripten), it runs in the page
// that linkctl_add_web_page makes for it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "linkctl/linkctl.h"
#include "tv/app/desktop.h"
#include "tv/app/menu.h"
#include "tv/app/program.h"
#include "tv/core/window.h"
#include "tv/term/default_backend.h"
#include "tv/term/headless.h"

namespace backup {

using namespace tv;

constexpr std::uint16_t cmSettings = 200;
constexpr std::uint16_t cmTestMail = 201;

// The dialog's data record: one field per control that has data, in the
// order of insertion. Every size is even, so there is no padding.
struct TSettings {
  std::uint16_t Enabled = 0;  // check box: bit 0
  char Folder[64] = "";
  char KeepDays[4] = "7";
  std::uint16_t Schedule = 1;  // 0 hourly, 1 daily, 2 weekly
  std::uint16_t Days = 0x01;   // bit 0 Monday ... bit 6 Sunday
  std::uint16_t RunAt = 0;     // 0 midnight, 1 noon
  char ReportTo[64] = "";
};
static_assert(sizeof(TSettings) == 140, "the record must match the dialog's data, byte for byte");

class TSettingsDialog : public TDialog {
 public:
  TSettingsDialog() : TDialog(TRect(0, 0, 62, 18), "Backup settings") {
    Options |= ofCentered;
    // Each source is inserted before the controls that follow it: a
    // follower asks its source for its state while it is constructed.
    TRect r(3, 2, 24, 3);
    Enable = new TLinkCheckBoxes(r, NewSItem("~E~nable backups", nullptr));
    Insert(Enable);

    r.Assign(15, 4, 53, 5);
    Folder = new TDepInputLine(r, 63, 1, 1, Enable);  // enabled while item 0 is ticked
    Insert(Folder);
    r.Assign(3, 4, 14, 5);
    Insert(new TDepLabel(r, "~F~older:", Folder));
    r.Assign(53, 4, 56, 5);
    Insert(new TDepHistory(r, Folder, 20));

    r.Assign(15, 5, 20, 6);
    KeepDays = new TDepInputLine(r, 3, 1, 1, Enable);
    Insert(KeepDays);
    r.Assign(3, 5, 14, 6);
    Insert(new TDepLabel(r, "~K~eep days:", KeepDays));

    r.Assign(3, 8, 18, 11);
    Schedule = new TLinkRadioButtons(
        r, NewSItem("~H~ourly", NewSItem("~D~aily", NewSItem("~W~eekly", nullptr))));
    Insert(Schedule);
    r.Assign(3, 7, 14, 8);
    Insert(new TLabel(r, "~S~chedule", Schedule));

    // The week days only for a weekly run (match item 2, all seven items).
    r.Assign(20, 8, 58, 10);
    Days = new TDepCheckBoxes(
        r,
        NewSItem(
            "Mon",
            NewSItem(
                "Tue",
                NewSItem(
                    "Wed",
                    NewSItem("Thu", NewSItem("Fri", NewSItem("Sat", NewSItem("Sun", nullptr))))))),
        2, 0x7F, Schedule);
    Insert(Days);
    r.Assign(20, 7, 28, 8);
    Insert(new TLabel(r, "Da~y~s", Days));

    // The time of day makes no sense for an hourly run: both items are
    // disabled while item 0 is chosen (negative mask), so Tab skips them.
    r.Assign(20, 11, 58, 12);
    RunAt = new TDepRadioButtons(r, NewSItem("~m~idnight", NewSItem("~n~oon", nullptr)), 0, -3,
                                 Schedule);
    Insert(RunAt);
    r.Assign(14, 11, 19, 12);
    Insert(new TLabel(r, "~A~t", RunAt));

    r.Assign(15, 13, 45, 14);
    ReportTo = new TLinkInputLine(r, 63);
    Insert(ReportTo);
    r.Assign(3, 13, 14, 14);
    Insert(new TLabel(r, "~R~eport to:", ReportTo));

    // The gate combines "backups on" (item 0 of Enable) AND "an address
    // is given"; the button follows the gate like any source.
    auto* canMail = new TLinkGate(1, 1, Enable, ReportTo);
    Insert(canMail);
    r.Assign(46, 12, 59, 14);
    TestMail = new TDepButton(r, "~T~est mail", cmTestMail, bfNormal, 1, 1, canMail);
    Insert(TestMail);

    r.Assign(33, 15, 44, 17);
    Insert(new TButton(r, "~O~K", cmOK, bfDefault));
    r.Assign(46, 15, 59, 17);
    Insert(new TButton(r, "Cancel", cmCancel, bfNormal));

    SelectNext(false);
  }

  void HandleEvent(TEvent& event) override {
    TDialog::HandleEvent(event);
    if (event.What == evCommand && event.Command == cmTestMail) {
      ++TestMailsSent;  // a real program would send one here
      ClearEvent(event);
    }
  }

  PLinkCheckBoxes Enable;
  PDepInputLine Folder;
  PDepInputLine KeepDays;
  PLinkRadioButtons Schedule;
  PDepCheckBoxes Days;
  PDepRadioButtons RunAt;
  PLinkInputLine ReportTo;
  PDepButton TestMail;
  int TestMailsSent = 0;
};

class TBackupApp : public TApplication {
 public:
  // Its own menu bar, with the standard status line and desktop.
  TBackupApp()
      : TApplication(TProgInit{&TProgram::InitStatusLine, &InitMenuBar, &TProgram::InitDeskTop}) {}

  static PMenuBar InitMenuBar(TRect r) {
    r.B.Y = r.A.Y + 1;
    PMenuItem item = NewItem("~S~ettings...", "F2", kbF2, cmSettings, hcNoContext);
    return new TMenuBar(r, NewMenu(NewSubMenu("~B~ackup", hcNoContext, NewMenu(item))));
  }

  void HandleEvent(TEvent& event) override {
    TApplication::HandleEvent(event);
    if (event.What == evCommand && event.Command == cmSettings) {
      auto* dialog = new TSettingsDialog();
      Dialog = dialog;
      if (dialog->DataSize() != sizeof(TSettings)) {
        std::fprintf(stderr, "backup-settings: the dialog's data do not match the record\n");
        delete dialog;
        Dialog = nullptr;
        ClearEvent(event);
        return;
      }
      // The sources announce their data as it arrives, so the dialog opens
      // in the state the settings give; OK brings the data back.
      ExecuteDialog(dialog, &Settings);
      Dialog = nullptr;
      ClearEvent(event);
    }
  }

  TSettings Settings;
  TSettingsDialog* Dialog = nullptr;  // while it runs
};

// ---- The scripted session -------------------------------------------------

class TChecks {
 public:
  void Expect(bool ok, const std::string& what) {
    ++(ok ? Passed : Failed);
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  }
  int Passed = 0;
  int Failed = 0;
};

int RunHeadless() {
  auto backend = std::make_unique<term::THeadlessBackend>(80, 25);
  term::THeadlessBackend& t = *backend;
  TProgram::UseBackend(std::move(backend));
  auto app = std::make_unique<TBackupApp>();
  TChecks c;
  auto check = [&](std::function<void(TSettingsDialog&)> body) {
    t.PushCheckpoint([&app, &c, body] {
      if (app->Dialog == nullptr)
        c.Expect(false, "the dialog is open");
      else
        body(*app->Dialog);
    });
  };
  auto disabled = [](PView v) { return v->GetState(sfDisabled); };
  auto items = [](PCluster cl, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += cl->ButtonState(i) ? 1 : 0;
    return n;
  };

  t.PushKey(kbF2);
  check([&](TSettingsDialog& d) {
    c.Expect(disabled(d.Folder) && disabled(d.KeepDays),
             "backups off: folder and keep days disabled");
    c.Expect(items(d.Days, 7) == 0, "daily: no week day can be ticked");
    c.Expect(items(d.RunAt, 2) == 2, "daily: both times of day can be chosen");
    c.Expect(disabled(d.TestMail), "no address: test mail disabled");
  });
  t.PushKey(kbAltE);
  check([&](TSettingsDialog& d) {
    c.Expect(!disabled(d.Folder) && !disabled(d.KeepDays),
             "backups on: folder and keep days enabled");
    c.Expect(disabled(d.TestMail), "backups on but no address: test mail still disabled");
  });
  t.PushKey(kbAltH);
  check([&](TSettingsDialog& d) {
    c.Expect(items(d.RunAt, 2) == 0 && !(d.RunAt->Options & ofSelectable),
             "hourly: no time of day, and Tab skips the cluster");
  });
  t.PushKey(kbAltW);
  check([&](TSettingsDialog& d) {
    c.Expect(items(d.Days, 7) == 7 && items(d.RunAt, 2) == 2, "weekly: every day and time enabled");
  });
  t.PushKey(kbAltR);
  t.PushText("ops@example.org");
  check([&](TSettingsDialog& d) {
    c.Expect(!disabled(d.TestMail), "backups on and an address: the gate enables test mail");
  });
  t.PushKey(kbAltT);
  t.PushKey(kbAltE);
  t.PushKey(kbAltT);  // the button is off now: nothing is sent
  check([&](TSettingsDialog& d) {
    c.Expect(d.TestMailsSent == 1, "test mail was sent exactly once");
    c.Expect(disabled(d.TestMail) && disabled(d.Folder), "backups off again: both follow");
  });
  t.PushKey(kbAltE);
  t.PushKey(kbAltF);
  t.PushText("/srv/backup");
  t.PushKey(kbEnter);  // OK, the default button
  t.PushCheckpoint([&] {
    const TSettings& s = app->Settings;
    c.Expect(app->Dialog == nullptr, "Enter closed the dialog");
    c.Expect(s.Enabled == 1 && s.Schedule == 2 && std::strcmp(s.Folder, "/srv/backup") == 0 &&
                 std::strcmp(s.ReportTo, "ops@example.org") == 0,
             "OK stored the settings");
  });
  t.PushKey(kbF2);
  check([&](TSettingsDialog& d) {
    c.Expect(!disabled(d.Folder) && items(d.Days, 7) == 7 && !disabled(d.TestMail),
             "reopened: the followers start from the stored settings");
  });
  t.PushKey(kbEsc);
  t.PushKey(kbAltX);

  bool quit = false;
  try {
    app->Run();
    quit = true;
  } catch (const term::TScriptEnd&) {
  }
  c.Expect(quit, "Alt-X ended the program");
  app.reset();
  std::printf("backup-settings: %d checks, %d failing\n", c.Passed + c.Failed, c.Failed);
  return c.Failed == 0 ? 0 : 1;
}

}  // namespace backup

namespace {

int Run(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--headless") == 0) return backup::RunHeadless();
  if (argc != 1) {
    std::fprintf(stderr, "usage: backup-settings [--headless]\n");
    return 2;
  }
  // One way out for every failure: the terminal given back before the line
  // is printed. A terminal error's message is already safe to print.
  const auto fail = [](const char* message) {
    tv::TProgram::UseBackend(nullptr);
    std::fprintf(stderr, "backup-settings: %s\n", message);
    return 1;
  };
  try {
    // In a browser the page's terminal emulator, elsewhere the real terminal.
    tv::TProgram::UseBackend(tv::term::DefaultBackend());
    backup::TBackupApp app;
    app.Run();
  } catch (const tv::term::TTermError& e) {
    return fail(e.what());
  } catch (const std::bad_alloc&) {
    return fail("out of memory");
  } catch (const std::exception&) {
    return fail("an unexpected error ended the program");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = Run(argc, argv);
#ifdef __EMSCRIPTEN__
  // In the page main returns to the browser's loop once the program has
  // waited: exit is what ends it there.
  std::exit(status);
#else
  return status;
#endif
}
