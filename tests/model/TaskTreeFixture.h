// A small task tree with timings at hand, shared by the tests of the task operations:
//   P ─ A ─ A1, A2
//     └ B
//   T
// in display order P, A, A1, A2, B, T.
#pragma once

#include "TimingTestSupport.h"

class TaskTreeFixture : public TimingFixture
{
public:
    void SetUp() override
    {
        t = task("T");
        p = task("P");
        b = child("B", p);
        a = child("A", p);
        a2 = child("A2", a);
        a1 = child("A1", a);
    }

    HVCDTask* t = nullptr;
    HVCDTask* p = nullptr;
    HVCDTask* a = nullptr;
    HVCDTask* b = nullptr;
    HVCDTask* a1 = nullptr;
    HVCDTask* a2 = nullptr;
};
