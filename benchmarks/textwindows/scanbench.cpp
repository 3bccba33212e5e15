// Reads a text file as the text editor does and runs one whole-word, case-insensitive ScanBuffer
// search over it, forward from the start. Prints the match offset (-1: none) and, on stderr, the
// milliseconds of the read and of the scan.
#include "findreplace.h"
#include "ttextfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: scanbench FILE WORD\n");
        return 2;
    }
    QElapsedTimer t;
    t.start();
    const TTextFile file = TTextFile::read(QString::fromLocal8Bit(argv[1]));
    const qint64 read = t.restart();
    TFindOptions o;
    o.down = true;
    o.wholeWord = true;
    o.matchCase = false;
    const qsizetype at = ScanBuffer(file.text, 0, 0, QString::fromLocal8Bit(argv[2]), o);
    const qint64 scan = t.elapsed();
    std::printf("%lld\n", static_cast<long long>(at));
    std::fprintf(stderr, "read %lld ms, scan %lld ms, %lld characters\n",
                 static_cast<long long>(read), static_cast<long long>(scan),
                 static_cast<long long>(file.text.size()));
    return 0;
}
