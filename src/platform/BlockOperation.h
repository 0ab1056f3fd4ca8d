// An operation whose work is a function (OperationQueue::addOperationWithBlock makes one).
#pragma once

#include "platform/OperationQueue.h"

class BlockOperation final : public Operation
{
public:
    explicit BlockOperation(std::function<void()> block) : m_block(std::move(block)) {}

protected:
    void main() override
    {
        if (m_block)
            m_block();
    }

private:
    std::function<void()> m_block;
};
