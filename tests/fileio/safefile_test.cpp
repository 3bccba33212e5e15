// Output files: a target changes only when a whole new file is in place, and nothing that is not
// a regular file is ever touched.
#include "safefile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The message of the EFileError that writing bytes to path raises, or empty text.
QString writeError(const QString &path, const QByteArray &bytes)
{
    // Exceptions of any other type pass through to the test; a write that succeeds returns empty
    // text, which the tests read as no error.
    try {
        writeFileSafely(path, bytes);
    } catch (const EFileError &e) {
        // The error must name the path it was given, not a resolved or temporary one.
        EXPECT_EQ(e.path(), path);
        return e.message();
    }
    return QString();
}

// Runs body in a child process whose files may not grow beyond limit bytes (the way a full
// disk looks to a writer), and returns the text the child reports.
template <typename F> QString inChildWithFileSizeLimit(rlim_t limit, F body)
{
    // A pipe carries the child's text back, since neither its memory nor its test failures reach
    // the parent.
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // Ignoring SIGXFSZ turns a write beyond the limit into an EFBIG error instead of a signal
        // that kills the child.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit r{};
        // Only the soft limit changes; the hard limit read back here is kept, so setrlimit needs
        // no privilege.
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
        const QByteArray text = body().toUtf8();
        (void)!::write(fds[1], text.constData(), size_t(text.size()));
        // _exit skips atexit handlers and static destructors, so the child's copy of the test
        // program ends without tearing anything down.
        _exit(0);
    }
    // The parent must close its own write end, or read never sees end of file and the loop blocks
    // after the child exits.
    close(fds[1]);
    QByteArray text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, n);
    close(fds[0]);
    // Reaps the child; its exit status is not used.
    waitpid(pid, nullptr, 0);
    return QString::fromUtf8(text);
}

} // namespace

TEST(SafeFile, WritesNewAndReplacesExistingFilesKeepingTheirMode)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath("fresh.txt");
    writeFileSafely(fresh, "new");
    EXPECT_EQ(contents(fresh), "new");

    const QString old = dir.filePath("old.txt");
    // The old content is longer than the new, so a tail left by writing in place would show in
    // contents.
    put(old, "old content that is longer");
    ASSERT_EQ(chmod(QFile::encodeName(old).constData(), 0640), 0);
    writeFileSafely(old, "short");
    EXPECT_EQ(contents(old), "short");
    struct stat st
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(old).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Exactly the two targets: no temporary file is left beside them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

TEST(SafeFile, ACancelledOrAbandonedFileLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.txt");
    put(path, "kept");
    {
        SafeFile f(path);
        f.open();
        f.write("half of a new");
        // After cancel the file is closed, and commit throws rather than replacing the target.
        f.cancel();
        EXPECT_FALSE(f.isOpen());
        EXPECT_THROW(f.commit(), EFileError);
    }
    {
        // This one is neither committed nor cancelled; leaving the scope must discard it the same
        // way.
        SafeFile f(path);
        f.open();
        f.write("never committed");
    }
    EXPECT_EQ(contents(path), "kept");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"kept.txt"});
}

TEST(SafeFile, AFullDiskFailsWithTheSystemsReasonAndKeepsTheTarget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    put(path, "the old workbook");
    // Small pieces and one large one: a short count must not pass for a complete write.
    for (const qsizetype piece : {qsizetype(100), qsizetype(100000)}) {
        // The limit of 4096 bytes lies below the smaller total, 100 × 100 = 10000 bytes, so each
        // run goes past it.
        const QString reason = inChildWithFileSizeLimit(4096, [&] {
            try {
                SafeFile f(path);
                f.open();
                for (int i = 0; i < 100; ++i)
                    f.write(QByteArray(piece, 'x'));
                f.commit();
            } catch (const EFileError &e) {
                return e.message();
            }
            return QStringLiteral("no error");
        });
        // The message is the path, a colon and the system's text for EFBIG.
        EXPECT_EQ(reason, path + QStringLiteral(": File too large")) << piece;
        EXPECT_EQ(contents(path), "the old workbook");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"big.txt"});
    }
}

TEST(SafeFile, WhatIsNotARegularFileIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString linkToFifo = dir.filePath("link-to-fifo");
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    const QString loop = dir.filePath("loop");
    // A link that names itself, so following it fails with ELOOP.
    ASSERT_TRUE(QFile::link(loop, loop));

    const struct
    {
        QString path, reason;
    } cases[] = {
        {fifo, "Not a regular file"},
        {linkToFifo, "Not a regular file"},
        {folder, "Is a directory"},
        {loop, "Too many levels of symbolic links"},
        {dir.filePath("missing/out.txt"), "No such file or directory"},
    };
    for (const auto &c : cases) {
        const QString message = writeError(c.path, "x");
        // Only the path prefix and the reason inside are checked, so extra wording in the message
        // does not fail the test.
        EXPECT_TRUE(message.startsWith(c.path + QStringLiteral(": ")) && message.contains(c.reason))
            << c.path.toStdString() << ": " << message.toStdString();
    }
    struct stat st
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(linkToFifo).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // Four entries, the fifo, the folder and both links: the file in the missing folder was not
    // made and nothing was replaced.
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .size(),
              4);
}

TEST(SafeFile, ALinkStaysALinkAndTheFileItNamesIsReplaced)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("script.sql");
    put(target, "old");
    const QString link = dir.filePath("link.sql");
    // A relative link target is resolved from the link's folder, so this names script.sql beside
    // it.
    ASSERT_TRUE(QFile::link(QStringLiteral("script.sql"), link));
    writeFileSafely(link, "new");
    // The link itself is kept; only the file it names gets the new bytes.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(target), "new");

    // A link to a file not made yet makes that file.
    const QString dangling = dir.filePath("dangling.sql");
    ASSERT_TRUE(QFile::link(dir.filePath("later.sql"), dangling));
    writeFileSafely(dangling, "later");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contents(dir.filePath("later.sql")), "later");
}

TEST(SafeFile, AFileTheUserMayNotWriteIsNotReplaced)
{
    // Root passes permission checks, so the write would succeed and the test would not hold.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    QTemporaryDir dir;
    const QString path = dir.filePath("readonly.txt");
    put(path, "read only");
    // The owner may only read; no one has a write bit.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
    EXPECT_EQ(writeError(path, "x"), path + QStringLiteral(": Permission denied"));
    EXPECT_EQ(contents(path), "read only");
}
