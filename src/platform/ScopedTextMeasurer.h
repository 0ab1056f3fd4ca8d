// Installs a text measurer as the shared one for the life of a scope (tests).
#pragma once

#include "platform/TextMeasurer.h"

class ScopedTextMeasurer
{
public:
    explicit ScopedTextMeasurer(TextMeasurer& measurer) : m_previous(&TextMeasurer::shared())
    {
        TextMeasurer::setShared(&measurer);
    }
    ~ScopedTextMeasurer() { TextMeasurer::setShared(m_previous); }
    ScopedTextMeasurer(const ScopedTextMeasurer&) = delete;
    ScopedTextMeasurer& operator=(const ScopedTextMeasurer&) = delete;

private:
    TextMeasurer* m_previous;
};
