// The real window over a hostile search folder: a 100 MB file of commas and a 50 MB file of zero
// bytes (neither with a line feed; the default SEPARATOR 0 makes zero bytes separators) beside a
// small file of people. Measures, over several runs:
//   - start: the window made and shown with that folder saved as the search folder (the
//     column-title list reads every title line at start); goal under 2 s;
//   - cancel: CANCEL pressed at several moments of a search of the folder, until the search has
//     returned (the time to the next processing of events included); goal under 1 s;
//   - the search run to its end, with its hits beside grep's on the same files, and cat's time
//     to read the folder, for scale;
//   - the peak resident size of the whole process; goal under 512 MB;
//   - a search whose hit is a line of 300,000 commas (a 300 KB file), until the grid shows it:
//     each field made a grid column, sized one by one, and the window froze for 48 s.
// Run it under an X server: xvfb-run -a build/bench/hostile_window
#include <sys/resource.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/init.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/BenchCommon.h"
#include "shell/ProcessSetup.h"
#include "shell/WindowState.h"
#include "results/ui/ResultGrid.h"
#include "shell/ui/vantrel3.h"

namespace {

class BenchApp : public wxApp {
public:
    bool OnInit() override {
        SetExitOnFrameDelete(false);
        return true;
    }
};

void WriteBytes(const std::string& path, std::size_t size, char byte) {
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) == size) return;
    std::ofstream out(path, std::ios::binary);
    const std::string chunk(1 << 20, byte);
    for (std::size_t done = 0; done < size; done += chunk.size())
        out.write(chunk.data(), static_cast<std::streamsize>(std::min(chunk.size(), size - done)));
}

void Pump(int ms) {
    const auto until = bench::Clock::now() + std::chrono::milliseconds(ms);
    do {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    } while (bench::Clock::now() < until);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

long PeakResidentKiB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Like the button's own push: the mouse button going down on it.
void Push(wxButton* button) {
    wxMouseEvent e(wxEVT_LEFT_DOWN);
    e.SetEventObject(button);
    e.SetId(button->GetId());
    e.m_leftDown = true;
    button->GetEventHandler()->ProcessEvent(e);
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
    vantrel::PrepareProcess();  // as the program's main starts
    setenv("NO_AT_BRIDGE", "1", 1);
    const std::string data = "/work/bench-data/hostile";
    std::filesystem::create_directories(data);
    WriteBytes(data + "/commas.csv", std::size_t{100} << 20, ',');
    WriteBytes(data + "/zeros.csv", std::size_t{50} << 20, '\0');
    {
        std::ofstream people(data + "/people.csv");
        people << "Name,City\nSmith,Leeds\nJones,York\nSmithson,Hull\n";
    }

    char tmpl[] = "/tmp/hostile-window-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    const std::string exedir = tmpl;
    std::filesystem::create_directories(exedir + "/include");
    vantrel::WindowState saved;
    saved.basepath = data;

    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 2;
    bench::StderrMessages messages;
    vantrel3Options options;
    options.exedir = exedir;
    options.messages = &messages;

    const std::string wide = "/work/bench-data/wide-hit";
    std::filesystem::create_directories(wide);
    {
        std::ofstream out(wide + "/wide.csv");
        out << "Name\nsmith" << std::string(300000, ',') << "\n";
    }

    constexpr int kRounds = 5;
    std::vector<double> wides;
    long wideColumns = 0;
    const int cancelDelaysMs[] = {20, 100, 250};
    std::vector<double> starts, cats, fulls;
    std::vector<double> worstCancel;
    std::vector<std::vector<double>> cancelAt(std::size(cancelDelaysMs));
    long hits = -1;
    for (int round = 0; round < kRounds; ++round) {
        // The standard tool reads the same files in the same round.
        cats.push_back(bench::RunProgram({"cat", data + "/commas.csv", data + "/zeros.csv", data + "/people.csv"},
                                         bench::Output::Discard)
                           .seconds);

        // Each round starts on the hostile folder; the last round's close stored another.
        if (!vantrel::StoreWindowStateFile(exedir + "/include/vantrel.cfg", saved)) return 2;
        auto start = bench::Clock::now();
        auto* w = new vantrel3(options);
        w->Show();
        while (!w->IsShownOnScreen()) Pump(1);
        starts.push_back(bench::SecondsSince(start));
        Pump(50);

        w->criteria->ChangeValue("smith");
        start = bench::Clock::now();
        Push(w->searchbutton);
        fulls.push_back(bench::SecondsSince(start));
        hits = w->resultcount;

        double worst = 0;
        for (std::size_t d = 0; d < std::size(cancelDelaysMs); ++d) {
            const int delay = cancelDelaysMs[d];
            wxTimer timer;
            bench::Clock::time_point pressed{};
            bool fired = false;
            timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                fired = true;
                if (w->stopbutton->IsShown()) Push(w->stopbutton);
            });
            start = bench::Clock::now();
            pressed = start + std::chrono::milliseconds(delay);
            timer.StartOnce(delay);
            Push(w->searchbutton);
            const auto ended = bench::Clock::now();
            timer.Stop();
            // From the moment the user pressed CANCEL (the timer's time, whether or not events
            // were processed then) to the end of the search.
            const double latency = fired && ended > pressed ? bench::Seconds(pressed, ended) : 0;
            cancelAt[d].push_back(latency);
            worst = std::max(worst, latency);
        }
        worstCancel.push_back(worst);

        w->basepathedit->ChangeValue(wxString::FromUTF8(wide));
        start = bench::Clock::now();
        Push(w->searchbutton);
        Pump(0);
        wides.push_back(bench::SecondsSince(start));
        wideColumns = w->grid->GetNumberCols();
        w->Close();
        for (int i = 0; i < 200 && wxTopLevelWindows.GetCount() > 0; ++i) Pump(5);
    }

    const bench::ProgramRun grep =
        bench::RunProgram({"grep", "-a", "-i", "-c", "smith", data + "/people.csv"}, bench::Output::Capture);
    std::printf("hostile folder: 100 MB of commas, 50 MB of zero bytes, a file of 3 people (%d rounds, medians)\n",
                kRounds);
    std::printf("window shown with it as the saved folder: %.3f s (goal < 2 s)\n", Median(starts));
    std::printf("search to its end:                         %.3f s  (cat of the folder: %.3f s, %.1fx)\n",
                Median(fulls), Median(cats), Median(fulls) / std::max(1e-9, Median(cats)));
    std::printf("CANCEL to the search's end, worst of %zu moments: %.3f s (goal < 1 s)\n",
                std::size(cancelDelaysMs), Median(worstCancel));
    for (std::size_t d = 0; d < std::size(cancelDelaysMs); ++d)
        std::printf("  CANCEL %4d ms into the search: %.3f s\n", cancelDelaysMs[d], Median(cancelAt[d]));
    const bench::ProgramRun grepWide =
        bench::RunProgram({"grep", "-c", "smith", wide + "/wide.csv"}, bench::Output::Capture);
    std::printf("search with a hit on a line of 300,000 commas: %.3f s (was 48 s), %ld grid columns; "
                "grep -c: %.3f s\n",
                Median(wides), wideColumns, grepWide.seconds);
    std::printf("hits: %ld, grep -c: %s", hits, grep.out.c_str());
    std::printf("peak resident size of the process: %.0f MB (goal < 512 MB)\n", PeakResidentKiB() / 1024.0);

    wxTheApp->OnExit();
    wxEntryCleanup();
    std::filesystem::remove_all(exedir);
    return 0;
}
