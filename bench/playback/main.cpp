// Playback benchmark. Plays a generated disc for a minute three ways, each in a child
// process of its own so that CPU time and peak memory are the child's alone:
//   control  LibVlcVideoControl with its stage widget shown and painting
//   bare     libvlc with a memory output that only receives the pictures
//   ffmpeg   ffmpeg decoding the disc's VOB to the null muxer (as fast as it can)
// and then measures how long a snapshot takes from "key-pressed" until the JPEG is written.
//
//   lumivue_bench_playback [--seconds 60] [--disc FILE.iso] [--work DIR]
// Needs a display for the control (run it under xvfb-run -a).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "engine/LibVlcVideoControl.h"
#include "platform/Drives.h"

// POSIX leaves this declaration to the program. Handing environ to the spawn gives children the
// same display settings, and lets LUMIVUE_BENCH_BARE_OPTIONS set for the parent reach the bare
// child.
extern char** environ;

namespace {

struct Args {
    QString mode;  // "" (the parent), "control", "bare", "snapshot"
    QString disc;
    QString work = QDir::temp().filePath(QStringLiteral("lumivue-bench"));
    int seconds = 60;
};

// Walks the arguments pairwise: a known flag takes the next argument as its value, even one that
// looks like a flag, and an unknown one is skipped. A flag in last place gets an empty string.
// Without --disc the path stays empty, which makes the parent generate an image.
Args parse(const QStringList& argv) {
    Args a;
    for (int i = 1; i < argv.size(); ++i) {
        const QString& k = argv[i];
        const QString v = i + 1 < argv.size() ? argv[i + 1] : QString();
        // The comma keeps both steps under the if, so the value is stepped over and not read as a
        // flag itself.
        if (k == u"--child") a.mode = v, ++i;
        else if (k == u"--disc") a.disc = v, ++i;
        else if (k == u"--work") a.work = v, ++i;
        else if (k == u"--seconds") a.seconds = v.toInt(), ++i;
    }
    return a;
}

// Stands in for the drive layer so that the control can open an image file as if it were a disc in
// D:. Volume, free-space and folder queries answer with failure.
class ImageDrive : public lv::IDrives {
public:
    std::string image;
    uint32_t GetLogicalDriveStringsA(uint32_t, char*) override { return 0; }
    uint32_t GetDriveTypeA(const std::string&) override { return lv::DRIVE_CDROM; }
    int GetVolumeInformationA(const std::string&, char*, uint32_t, uint32_t*, uint32_t*,
                              uint32_t*, char*, uint32_t) override {
        return 0;
    }
    int GetDiskFreeSpaceExA(const std::string&, uint64_t*, uint64_t*, uint64_t*) override {
        return 0;
    }
    bool FolderExists(const std::string&) override { return false; }
    // The one answer that leads to the image: "D:" gives its path, and another spelling, such as
    // "D:\", gives an empty string.
    std::string DeviceOf(const std::string& d) override { return d == "D:" ? image : ""; }
    std::string RootForMountPoint(const std::string&) override { return {}; }
};

// Runs the event loop (sleeping between events, unlike a processEvents() spin that would
// itself burn the CPU being measured) until the condition holds or the time is up.
template <class F>
bool waitFor(F condition, int ms) {
    QElapsedTimer t;
    t.start();
    QEventLoop loop;
    QTimer poll;
    // Captures by reference are sound here, since the timer and the loop are locals that do not
    // outlive this call.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition() || t.elapsed() > ms) loop.quit();
    });
    poll.start(10);
    // A condition that already holds skips the loop, so nothing waits for the first 10 ms poll.
    if (!condition()) loop.exec();
    // Asked again after the loop, so a timeout returns false unless the condition has come true in
    // the meantime.
    return condition();
}

// Counts the paint events of the widget it is installed on. It returns false so that the event
// still reaches the widget and the painting is really done and paid for.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// ---- children ---------------------------------------------------------------------

int runControl(const Args& a) {
    ImageDrive drive;
    drive.image = a.disc.toStdString();
    QWidget window;
    window.resize(1024, 576);
    // Declared after the drive and the window, so it is destroyed before both of the objects it
    // was given.
    auto control = std::make_unique<lv::LibVlcVideoControl>(drive, &window);
    control->widget()->setGeometry(0, 0, 1024, 576);
    PaintCounter counter;
    control->widget()->installEventFilter(&counter);
    window.show();
    control->addTarget(QStringLiteral("dvd://D:"), {QStringLiteral("no-overlay"), QStringLiteral("no-osd")}, 2, 0);
    control->play();
    // Exit code 2 means playback did not begin within 15 seconds; the parent shows it as the row's
    // status.
    if (!waitFor([&] { return control->Playing(); }, 15000)) return 2;
    QElapsedTimer wall;
    // Starts once playback runs, so opening the disc is not in wall_ms. The CPU time the parent
    // reads still covers the whole life of the child.
    wall.start();
    // Ends at the end of playback or after the requested seconds. The second argument is a
    // backstop 30 seconds later: for 60 seconds, 60000 against 90000 ms.
    waitFor([&] { return !control->Playing() || wall.elapsed() >= a.seconds * 1000; },
            a.seconds * 1000 + 30000);
    std::printf("frames_painted %d wall_ms %lld\n", counter.paints, (long long)wall.elapsed());
    control->stop();
    return 0;
}

// Atomic because libvlc calls the display callback on a thread of its own while the main thread
// reads the count.
std::atomic<int> bareFrames{0};
std::vector<unsigned char> bareBuffer;
// Called by libvlc before the first picture to agree on the format. The chroma is four characters
// without a terminator, and the return value is the number of picture buffers, here one.
unsigned bareSetup(void**, char* chroma, unsigned* w, unsigned* h, unsigned* pitches,
                   unsigned* lines) {
    std::memcpy(chroma, "RV32", 4);
    // Four bytes a pixel, rounded up to a multiple of 32: a width of 718 gives 2872 bytes, which
    // becomes 2880, while 720 gives 2880 and stays there.
    pitches[0] = (*w * 4 + 31) & ~31u;
    lines[0] = *h;
    bareBuffer.assign(size_t(pitches[0]) * lines[0], 0);
    return 1;
}
// Hands out the same buffer for each picture, overwriting the last one. That is enough here
// because nothing reads the pixels, and no picture identifier is needed, hence the null return.
void* bareLock(void*, void** planes) {
    planes[0] = bareBuffer.data();
    return nullptr;
}
void bareDisplay(void*, void*) { ++bareFrames; }

int runBare(const Args& a) {
    // Kept in a named string because args holds a pointer into it until libvlc_new has run.
    const std::string aout = "--aout=" + lv::LibVlcVideoControl::audioOutputs().toStdString();
    const char* args[] = {"--no-xlib", "--quiet", aout.c_str(), "--no-video-title-show",
                          "--no-disable-screensaver", "--no-snapshot-preview", "--no-stats"};
    libvlc_instance_t* vlc = libvlc_new(int(std::size(args)), args);
    libvlc_media_player_t* mp = libvlc_media_player_new(vlc);
    libvlc_video_set_callbacks(mp, bareLock, nullptr, bareDisplay, nullptr);
    libvlc_video_set_format_callbacks(mp, bareSetup, nullptr);
    const QByteArray mrl = "dvd://" + QUrl::toPercentEncoding(a.disc, "/");
    libvlc_media_t* m = libvlc_media_new_location(vlc, mrl.constData());
    // Keeps decoding on the processor, where it shows up in the child's CPU time.
    libvlc_media_add_option(m, ":avcodec-hw=none");
    libvlc_media_add_option(m, ":no-osd");
    // Further media options, to measure the bare player with what the control sets.
    for (const QString& o : qEnvironmentVariable("LUMIVUE_BENCH_BARE_OPTIONS").split(u' ', Qt::SkipEmptyParts))
        libvlc_media_add_option(m, o.toUtf8().constData());
    libvlc_media_player_set_media(mp, m);
    libvlc_media_player_play(mp);
    QElapsedTimer wall;
    while (libvlc_media_player_is_playing(mp) != 1) usleep(10000);
    wall.start();
    while (libvlc_media_player_is_playing(mp) == 1 && wall.elapsed() < a.seconds * 1000)
        usleep(50000);
    std::printf("frames_shown %d wall_ms %lld\n", bareFrames.load(), (long long)wall.elapsed());
    // Stopping first ends the callbacks into the buffer; the instance goes last because the player
    // and the media were made from it.
    libvlc_media_player_stop(mp);
    libvlc_media_player_release(mp);
    libvlc_media_release(m);
    libvlc_release(vlc);
    return 0;
}

int runSnapshot(const Args& a) {
    ImageDrive drive;
    drive.image = a.disc.toStdString();
    QTemporaryDir folder;
    QWidget window;
    window.resize(1024, 576);
    auto control = std::make_unique<lv::LibVlcVideoControl>(drive, &window);
    control->widget()->setGeometry(0, 0, 1024, 576);
    window.show();
    control->addTarget(QStringLiteral("dvd://D:"),
                       {QStringLiteral("snapshot-path=") + folder.path(),
                        QStringLiteral("snapshot-sequential"),
                        QStringLiteral("snapshot-prefix=IMG_"),
                        QStringLiteral("snapshot-format=jpg")},
                       2, 0);
    control->play();
    if (!waitFor([&] { return control->Time() >= 2; }, 15000)) return 2;
    std::vector<double> ms;
    for (int i = 0; i < 30; ++i) {
        // The condition is never true, so this runs the event loop for the full 100 ms and
        // playback goes on.
        waitFor([] { return false; }, 100);  // let a few pictures through between shots
        // Names the key before the clock starts, so that only the key press below is timed.
        control->setVariable(QStringLiteral("key-snapshot"), 83);
        QElapsedTimer t;
        t.start();
        control->setVariable(QStringLiteral("key-pressed"), 83);
        const qint64 ns = t.nsecsElapsed();
        // Checked after the clock has been read, so the file lookup costs the measurement nothing.
        // A missing or empty picture ends the child with code 3.
        if (control->lastSnapshot().isEmpty() || !QFileInfo(control->lastSnapshot()).size())
            return 3;
        ms.push_back(ns / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("snapshots %zu median_ms %.2f max_ms %.2f files %lld\n", ms.size(),
                ms[ms.size() / 2], ms.back(),
                (long long)QDir(folder.path()).entryList(QDir::Files).size());
    control->stop();
    return 0;
}

// ---- the parent -------------------------------------------------------------------

struct Result {
    double cpu = 0;        // user + system seconds
    long peakKb = 0;
    double wall = 0;
    QString out;
    int status = -1;
};

// Runs a program to its end with its standard output caught in a pipe, and returns its exit code,
// output, wall time and resource use. If the pipe or the spawn fails, the result keeps status -1.
Result measure(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> storage;
    storage.push_back(program.toLocal8Bit());
    for (const QString& s : arguments) storage.push_back(s.toLocal8Bit());
    std::vector<char*> argv;
    // Pointers are taken after storage has stopped growing. It must stay alive until the spawn,
    // which reads the arguments through them.
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its report into the pipe, while its standard error still goes where the
    // parent's goes.
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    Result r;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return r;
    ::close(pipeFd[1]);
    // The parent must have closed its own write end by now, or the read would never see the end.
    // Draining before the wait also keeps a child with much output from blocking on a full pipe.
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0) out.append(buf, n);
    ::close(pipeFd[0]);
    int status = 0;
    // wait4 reports the usage of this one child, unlike getrusage, which would add up all the
    // children waited for so far.
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    posix_spawn_file_actions_destroy(&actions);
    r.wall = wall.elapsed() / 1000.0;
    // Seconds plus microseconds, user and system together: 3 s and 250000 us of user time alone
    // make 3.25.
    r.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec +
            ru.ru_stime.tv_usec / 1e6;
    r.peakKb = ru.ru_maxrss;
    r.out = QString::fromLocal8Bit(out).trimmed();
    // A child killed by a signal has no exit code and shows as -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

int runParent(const Args& given, const QString& self) {
    Args a = given;
    QDir().mkpath(a.work);
    if (a.disc.isEmpty()) {
        // The length is part of the name, so 60 seconds gives BENCH-60s.iso and a run of another
        // length does not pick up that image.
        a.disc = QDir(a.work).filePath(QStringLiteral("BENCH-%1s.iso").arg(a.seconds));
        if (!QFile::exists(a.disc)) {
            std::printf("making %s\n", qPrintable(a.disc));
            const int rc = QProcess::execute(
                QStringLiteral(LUMIVUE_SOURCE_DIR "/tests/fixtures/make-dvd-image"),
                {QStringLiteral("--label"), QStringLiteral("BENCH"), QStringLiteral("--seconds"),
                 QString::number(a.seconds), QStringLiteral("--out"), a.disc});
            if (rc != 0) return 1;
        }
    }
    // Only the last suffix is dropped, so BENCH-60s.iso leads to BENCH-60s.VOB in the work folder.
    const QString vob = QDir(a.work).filePath(QFileInfo(a.disc).completeBaseName() + ".VOB");
    if (!QFile::exists(vob)) {
        QProcess isoinfo;
        isoinfo.setStandardOutputFile(vob);
        isoinfo.start(QStringLiteral("isoinfo"), {QStringLiteral("-i"), a.disc, QStringLiteral("-x"),
                                                  QStringLiteral("/VIDEO_TS/VTS_01_1.VOB;1")});
        if (!isoinfo.waitForFinished(60000) || QFileInfo(vob).size() == 0) {
            std::fprintf(stderr, "cannot extract the VOB with isoinfo\n");
            return 1;
        }
    }
    const QStringList common{QStringLiteral("--disc"), a.disc, QStringLiteral("--seconds"),
                             QString::number(a.seconds)};
    std::printf("disc %s, %d s, audio outputs %s\n", qPrintable(a.disc), a.seconds,
                qPrintable(lv::LibVlcVideoControl::audioOutputs()));

    // The children run one after another, so they do not compete for the processor.
    const Result control = measure(self, QStringList{QStringLiteral("--child"), QStringLiteral("control")} + common);
    const Result bare = measure(self, QStringList{QStringLiteral("--child"), QStringLiteral("bare")} + common);
    // Found through PATH, and given no time limit: it decodes the whole VOB whatever --seconds
    // says. -nostdin keeps it off the terminal.
    const Result ffmpeg = measure(QStringLiteral("ffmpeg"),
                                  {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                                   QStringLiteral("error"), QStringLiteral("-i"), vob,
                                   QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    const Result snap = measure(self, QStringList{QStringLiteral("--child"), QStringLiteral("snapshot")} + common);

    auto row = [](const char* name, const Result& r) {
        std::printf("%-28s cpu %7.2f s   peak rss %7.1f MB   wall %6.1f s   status %d   %s\n", name,
                    r.cpu, r.peakKb / 1024.0, r.wall, r.status, qPrintable(r.out));
    };
    row("LibVlcVideoControl + stage", control);
    row("bare libvlc memory output", bare);
    row("ffmpeg -f null (VOB)", ffmpeg);
    // Skips the ratios when the bare run has no CPU time to divide by. With 12 s against 10 s it
    // prints 1.20x.
    if (bare.cpu > 0)
        std::printf("control / bare: cpu %.2fx, peak rss %.2fx\n", control.cpu / bare.cpu,
                    double(control.peakKb) / double(bare.peakKb));
    std::printf("snapshot: %s (status %d)\n", qPrintable(snap.out), snap.status);
    // The ffmpeg row is for comparison, and its status does not affect the exit code.
    return control.status == 0 && bare.status == 0 && snap.status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Collected by hand because the mode must be known before an application object exists: it
    // decides which class to create.
    QStringList list;
    for (int i = 0; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
    const Args a = parse(list);
    if (a.mode == u"bare") {
        // No widgets here, so the bare player needs no display and does not carry the cost of the
        // GUI libraries' start-up.
        QCoreApplication app(argc, argv);
        return runBare(a);
    }
    if (a.mode == u"control" || a.mode == u"snapshot") {
        QApplication app(argc, argv);
        return a.mode == u"control" ? runControl(a) : runSnapshot(a);
    }
    QCoreApplication app(argc, argv);
    // The parent starts this same executable again for its --child runs; asking for its path needs
    // the application object above.
    return runParent(a, QCoreApplication::applicationFilePath());
}
