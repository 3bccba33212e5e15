// Every input the fuzz targets keep, the seeds and every input that ever broke a rule, run again
// through the same functions: a fault once found stays mended.
#include "fuzztargets.h"
#include "qtprinters.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(FuzzReplay, EverySavedInputKeepsEveryRule)
{
    const QString root = qEnvironmentVariable("TORVANE_SOURCE_DIR") + QStringLiteral("/tests/fuzz");
    for (const FuzzTarget &target : fuzzTargets()) {
        int inputs = 0;
        for (const char *kind : {"corpus", "crashes"}) {
            const QDir dir(root + u'/' + QLatin1String(target.name) + u'/' + QLatin1String(kind));
            for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
                QFile f(dir.filePath(name));
                ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
                EXPECT_EQ(target.run(f.readAll()), QString())
                    << target.name << "/" << kind << "/" << name.toStdString();
                ++inputs;
            }
        }
        EXPECT_GT(inputs, 0) << "no seed inputs for " << target.name;
    }
}
