// Every allocation failed in turn: each job of the programs is run once for every N from 1 to the
// number of allocations its clean run makes, with the Nth failing, and each run must end either
// with the clean run's result or with the store and every file as they were before it, and no
// temporary file left. The files are small, but the sizes that only large inputs reach are shrunk
// (SmallSizesFor) and the helpers are on or off, so every path of a large input is taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "CountedAllocation.h"
#include "EntityStream.h"
#include "JsonOut.h"
#include "JwwGaibu.h"
#include "Platform.h"
#include "SameStore.h"
#include "Seams.h"
#include "StreamBuild.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "Unit1.h"

namespace {

namespace fs = std::filesystem;

// A folder's files by name, with their bytes.
using Files = std::map<std::string, std::string>;

Files FilesIn(const fs::path& dir) {
    Files files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        files[e.path().filename().string()] = ReadBytes(e.path()).value_or("<unreadable>");
    return files;
}

// Makes the folder, which holds `now`, hold exactly `files`, writing only what differs (under Wine
// each file operation costs); false when a file cannot be removed or written (one that a run left
// open, on Windows).
bool Lay(const fs::path& dir, const Files& files, const Files& now) {
    std::error_code ec;
    bool ok = true;
    for (const auto& [name, bytes] : now)
        if (!files.count(name)) ok = fs::remove_all(dir / name, ec) != 0 && ok;
    for (const auto& [name, bytes] : files) {
        const auto was = now.find(name);
        if (was == now.end() || was->second != bytes) ok = WriteBytes(dir / name, bytes) && ok;
    }
    return ok;
}

// Names and sizes, and the bytes of a file short enough to read in a message.
std::string Listing(const Files& files) {
    std::string s;
    for (const auto& [name, bytes] : files) {
        s += " " + name + "(" + std::to_string(bytes.size()) + " bytes";
        if (bytes.size() <= 16) {
            s += ": ";
            for (const char ch : bytes) s += ch == '\r' ? "\\r" : ch == '\n' ? "\\n" : std::string(1, ch);
        }
        s += ")";
    }
    return s.empty() ? " nothing" : s;
}

// The selection files, in the encodings a selection file comes in.
enum class Sample { Cp932, Utf8, Utf16 };

std::string SelectionBytes(Sample sample) {
    const std::string dir = M264_TEST_DATA_DIR "/e2e/";
    if (sample == Sample::Cp932) return ReadBytes(dir + "cp932/JWC_TEMP.TXT").value_or("");
    std::string utf8 = ReadBytes(dir + "utf8/JWC_TEMP.TXT").value_or("");
    if (sample == Sample::Utf8) return utf8;
    // The UTF-8 file (its characters beyond the basic plane included) as UTF-16LE, its mark carried.
    std::string utf16;
    for (const char16_t u : platform::FromUtf8(utf8)) {
        utf16 += static_cast<char>(u & 0xFF);
        utf16 += static_cast<char>(u >> 8);
    }
    return utf16;
}

text::Encoding SelectionEncoding(Sample sample) {
    switch (sample) {
    case Sample::Cp932: return text::Encoding::Ansi;
    case Sample::Utf8: return text::Encoding::Utf8;
    case Sample::Utf16: return text::Encoding::Utf16LE;
    }
    return text::Encoding::Ansi;
}

// The entity stream of the selection, as `jgdata entities` writes it.
std::string StreamOf(Sample sample, const fs::path& dir) {
    const fs::path selection = dir / "selection.txt";
    const fs::path stream = dir / "stream.jsonl";
    WriteBytes(selection, SelectionBytes(sample));
    TJGdata d;
    if (!d.OpenTempFile(selection.u16string())) return {};
    std::FILE* f = std::fopen(stream.string().c_str(), "wb");
    if (!f) return {};
    {
        JsonOut out(f);
        WriteEntityStream(d, SelectionEncoding(sample), out);
    }
    std::fclose(f);
    std::string bytes = ReadBytes(stream).value_or("");
    fs::remove(selection);
    fs::remove(stream);
    return bytes;
}

const char kOldOutput[] = "an output file from an earlier run\r\n";
const char kOldPosition[] = "60\n70\n";  // the dialog's saved place, in a form a save would change

// What one run of a job did, the count stopped.
struct Outcome {
    counted_allocation::Tally tally;
    std::optional<bool> succeeded;  // what the job said of itself; nothing for a job that says nothing
    std::string storeFault;         // how the store differs from what it must be
};

// A job of a program, in the folder it works in. Only the job's own calls are counted: the files
// it starts from are laid, and the store it starts from and the paths it is given are made,
// before the count.
class Job {
public:
    virtual ~Job() = default;
    virtual Files Start(const fs::path& dir, Sample sample) = 0;
    virtual Outcome Go(const fs::path& dir, uint64_t failAt) = 0;
    // Outcomes beside "as before" and "as the clean run left them" that keep the promise.
    virtual bool AlsoRight(const Files&, const Files&, const Files&) const { return false; }
};

// The loader alone: a store fresh from its constructor is either the clean run's or still fresh.
class Load : public Job {
public:
    Files Start(const fs::path&, Sample sample) override {
        return {{"JWC_TEMP.TXT", SelectionBytes(sample)}};
    }
    Outcome Go(const fs::path& dir, uint64_t failAt) override {
        TJGdata d;
        Outcome run;
        bool ok = false;
        {
            const std::u16string path = (dir / "JWC_TEMP.TXT").u16string();
            CountingFor count(failAt);
            try {
                ok = d.OpenTempFile(path);
            } catch (const std::bad_alloc&) {
                run.storeFault = "std::bad_alloc escaped OpenTempFile";
            }
            run.tally = count.Stop();
        }
        run.succeeded = ok;
        if (failAt == 0) {
            clean_ = std::make_unique<TJGdata>();
            clean_->OpenTempFile((dir / "JWC_TEMP.TXT").u16string());
        }
        if (!run.storeFault.empty() || failAt == 0) return run;
        TJGdata fresh;
        const std::string diff = StoreDifference(d, ok ? *clean_ : fresh);
        if (!diff.empty())
            run.storeFault =
                (ok ? "loaded store differs at " : "failed load left the store changed at ") + diff;
        return run;
    }

private:
    std::unique_ptr<TJGdata> clean_;
};

// The dialog's logic as m264 runs it when the user presses OK: load, count, convert, save the
// command file over the selection file, then the dialog's place.
class Convert : public Job {
    // Notes, without allocating, whether the dialog claimed that the selection, which holds line
    // solids, held none.
    class View : public TFormView {
    public:
        TForm1* form = nullptr;
        bool saidNone = false;
        void SetLabelA1(const std::u16string& text) override {
            const std::u16string_view prefix(kCountPrefix);
            if (text.starts_with(prefix) && std::u16string_view(text).substr(prefix.size()) == u"0")
                saidNone = true;
        }
        void SetLabelM(const std::u16string&) override {}
        void RepaintLabelM() override {}
        void ShowMessage(const std::u16string& text) override {
            if (text == kNothingMessage) saidNone = true;
        }
        int32_t Left() const override { return left_; }
        int32_t Top() const override { return top_; }
        void SetLeft(int32_t v) override { left_ = v; }
        void SetTop(int32_t v) override { top_ = v; }
        int32_t Width() const override { return 0; }
        int32_t Height() const override { return 0; }
        TScreenInfo Screen() const override { return {}; }
        void Close() override { form->FormClose(); }

    private:
        int32_t left_ = 0;
        int32_t top_ = 0;
    };

public:
    Files Start(const fs::path&, Sample sample) override {
        return {{"JWC_TEMP.TXT", SelectionBytes(sample)}, {"m264.dat", kOldPosition}};
    }
    Outcome Go(const fs::path& dir, uint64_t failAt) override {
        View view;
        TForm1 form(view, (dir / "m264").u16string());
        view.form = &form;
        Outcome run;
        CountingFor count(failAt);
        try {
            form.FormShow();
            form.Button1Click();
        } catch (const std::bad_alloc&) {
            run.storeFault = "std::bad_alloc escaped the dialog";
        }
        run.tally = count.Stop();
        if (run.storeFault.empty() && view.saidNone)
            run.storeFault = "the dialog said that no line solid was selected";
        return run;
    }
    // The place of the dialog is saved after the command file and, failing, says nothing: the
    // command file written with the old place kept is a finished run.
    bool AlsoRight(const Files& before, const Files& clean, const Files& after) const override {
        Files expected = clean;
        expected["m264.dat"] = before.at("m264.dat");
        return after == expected;
    }
};

// The command file written from a store, as rewrite and build write it.
bool WriteOut(TJGdata& d, const std::u16string& out) {
    d.S_Init();
    d.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    return d.WriteCommandFile(out);
}

// jgdata rewrite: the selection file loaded and written whole as a command file over an old one.
class Rewrite : public Job {
public:
    Files Start(const fs::path&, Sample sample) override {
        return {{"in.txt", SelectionBytes(sample)}, {"out.txt", kOldOutput}};
    }
    Outcome Go(const fs::path& dir, uint64_t failAt) override {
        TJGdata d;
        Outcome run;
        bool ok = false;
        const std::u16string in = (dir / "in.txt").u16string();
        const std::u16string out = (dir / "out.txt").u16string();
        CountingFor count(failAt);
        try {
            ok = d.OpenTempFile(in) && WriteOut(d, out);
        } catch (const std::bad_alloc&) {
            ok = false;  // as the program's own catch takes it
        }
        run.tally = count.Stop();
        run.succeeded = ok;
        return run;
    }
};

// jgdata build: the entity stream of the selection built into a store and written as rewrite
// writes it, the stream split for its helper even at this size.
class Build : public Job {
public:
    Files Start(const fs::path& dir, Sample sample) override {
        if (stream_.empty()) stream_ = StreamOf(sample, dir);
        // As build --utf8: a UTF-16 selection's texts need not fit the ANSI code page.
        if (sample == Sample::Utf16) utf8_ = true;
        return {{"out.txt", kOldOutput}};
    }
    Outcome Go(const fs::path& dir, uint64_t failAt) override {
        TJGdata d;
        Outcome run;
        bool ok = false;
        StreamFault fault;
        const std::u16string out = (dir / "out.txt").u16string();
        CountingFor count(failAt);
        try {
            ok = BuildFromText(stream_, d, utf8_, fault, nullptr, stream_.size() / 2) && WriteOut(d, out);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        run.tally = count.Stop();
        run.succeeded = ok;
        if (!ok && fault.line != 0) run.storeFault = "the stream refused: " + fault.what;
        return run;
    }

private:
    std::string stream_;
    std::optional<bool> utf8_;
};

enum class JobKind { Load, Convert, Rewrite, Build };

std::unique_ptr<Job> MakeJob(JobKind kind) {
    switch (kind) {
    case JobKind::Load: return std::make_unique<Load>();
    case JobKind::Convert: return std::make_unique<Convert>();
    case JobKind::Rewrite: return std::make_unique<Rewrite>();
    case JobKind::Build: return std::make_unique<Build>();
    }
    return nullptr;
}

struct Case {
    JobKind job;
    Sample sample;
    bool helpers;
};

std::string CaseText(const Case& c) {
    static const char* const kJobs[] = {"Load", "Convert", "Rewrite", "Build"};
    static const char* const kSamples[] = {"Cp932", "Utf8", "Utf16"};
    return std::string(kJobs[static_cast<int>(c.job)]) + kSamples[static_cast<int>(c.sample)] +
           (c.helpers ? "Helpers" : "NoHelpers");
}

std::string CaseName(const testing::TestParamInfo<Case>& info) { return CaseText(info.param); }
void PrintTo(const Case& c, std::ostream* os) { *os << CaseText(c); }

// A folder in memory where the system has one (Linux's /dev/shm, which Wine shows as Z:\dev\shm):
// every save flushes its file to the disk, and thousands of flushes to a disk would take most of
// the test's time. Elsewhere one in the temporary folder.
std::unique_ptr<TempDir> MemoryFolder() {
#ifdef _WIN32
    const fs::path shm = "Z:\\dev\\shm";
#else
    const fs::path shm = "/dev/shm";
#endif
    auto dir = std::make_unique<TempDir>("m264-allocfail-", shm);
    if (dir->path().empty()) dir = std::make_unique<TempDir>("m264-allocfail-");
    return dir;
}

class AllocationFailure : public testing::TestWithParam<Case> {};

TEST_P(AllocationFailure, EveryNthEndsRightOrLeavesAllAsItWas) {
    if (!counted_allocation::Available())
        GTEST_SKIP() << "a sanitizer owns the allocator here, so no allocation can be counted or failed";
    const Case c = GetParam();
    SmallSizesFor small;
    HelpersFor helpers(c.helpers ? platform::HelperThreads::On : platform::HelperThreads::Off);
    const std::unique_ptr<TempDir> folder = MemoryFolder();
    const TempDir& dir = *folder;
    ASSERT_FALSE(dir.path().empty());
    const std::unique_ptr<Job> job = MakeJob(c.job);
    const Files before = job->Start(dir.path(), c.sample);
    ASSERT_TRUE(Lay(dir.path(), before, FilesIn(dir.path())));

    const Outcome clean = job->Go(dir.path(), 0);
    const Files cleanFiles = FilesIn(dir.path());
    ASSERT_EQ(clean.storeFault, "");
    ASSERT_TRUE(clean.succeeded.value_or(true));
    ASSERT_GT(clean.tally.calls, 0u);
    if (c.job != JobKind::Load) {
        ASSERT_NE(cleanFiles, before) << "the clean run wrote nothing";
    }

    // With helpers the order of the threads' allocations varies, and so may their number: the
    // runs go on until one ends before its Nth allocation.
    std::vector<std::string> faults;
    uint64_t n = 1;
    Files now = cleanFiles;
    for (;; ++n) {
        if (!Lay(dir.path(), before, now)) {
            faults.push_back("after allocation " + std::to_string(n - 1) +
                             ": a file of the run could not be removed" +
                             " or written, so no run could start anew:" + Listing(FilesIn(dir.path())));
            break;
        }
        const Outcome run = job->Go(dir.path(), n);
        const Files after = FilesIn(dir.path());
        now = after;
        std::string fault = run.storeFault;
        const bool asBefore = after == before;
        const bool asClean = after == cleanFiles;
        if (fault.empty() && !run.tally.failed && !(asClean && run.succeeded.value_or(true)))
            fault = "no allocation failed, yet the run did not end as the clean one";
        if (fault.empty() && !asBefore && !asClean && !job->AlsoRight(before, cleanFiles, after))
            fault = "the folder holds" + Listing(after) + ", neither as before nor as the clean run left it";
        if (fault.empty() && run.succeeded && before != cleanFiles && *run.succeeded != asClean)
            fault = *run.succeeded ? "reported success, but the output is not the clean run's"
                                   : "reported failure, but wrote the output";
        if (!fault.empty()) faults.push_back("allocation " + std::to_string(n) + ": " + fault);
        if (!run.tally.failed) break;
        ASSERT_LT(n, clean.tally.calls * 4 + 1000) << "the runs never end";
    }
    // The figures of each case, for the record of what the test covers.
    std::printf("%s: %llu allocations in the clean run, %llu runs\n", CaseText(c).c_str(),
                static_cast<unsigned long long>(clean.tally.calls), static_cast<unsigned long long>(n));
    std::string shown;
    for (size_t i = 0; i < faults.size() && i < 8; ++i) shown += "\n  " + faults[i];
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << n
                                << " runs broke the promise (clean run: " << clean.tally.calls
                                << " allocations"
                                << (counted_allocation::CountsMalloc() ? ", malloc counted" : "")
                                << "):" << shown;
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (JobKind job : {JobKind::Load, JobKind::Convert, JobKind::Rewrite, JobKind::Build})
        for (Sample sample : {Sample::Cp932, Sample::Utf8, Sample::Utf16})
            for (bool helpers : {false, true}) cases.push_back({job, sample, helpers});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Jobs, AllocationFailure, testing::ValuesIn(AllCases()), CaseName);

}  // namespace
