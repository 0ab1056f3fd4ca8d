// Saves batches into the store named by argv[1] until killed. After each completed save it
// prints the batch number. Every batch inserts 50 notes whose "count" is the batch number
// and sets the counter note's "big" to it, so a reader can tell a partial save.
#include "TestModel.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto model = makeTestModel();
    PersistentStoreCoordinator psc(model.get());
    StoreError error;
    if (!psc.addStore(QString::fromLocal8Bit(argv[1]), {}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        return 1;
    }
    ManagedObjectContext ctx(ConcurrencyType::MainQueue, &psc);
    auto* counter = ctx.insertNewObject("Note");
    counter->setValue("text", "counter");
    counter->setValue("big", 0);
    if (!ctx.save())
        return 1;
    std::printf("0\n");
    std::fflush(stdout);
    for (qint64 batch = 1;; ++batch) {
        for (int i = 0; i < 50; ++i) {
            auto* n = ctx.insertNewObject("Note");
            n->setValue("count", batch);
            n->setValue("text", QString(200, QChar(u'a' + int(batch % 26))));
        }
        counter->setValue("big", batch);
        if (!ctx.save(&error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message));
            return 1;
        }
        std::printf("%lld\n", static_cast<long long>(batch));
        std::fflush(stdout);
    }
}
