#include "core/CancelToken.h"

void CancelState::cancel()
{
    if (!cancelled_.exchange(true, std::memory_order_acq_rel))
        Q_EMIT cancelled();
}

CancelToken::CancelToken()
    : state_(std::make_shared<CancelState>())
{ }

void CancelToken::cancel() const
{
    // A handler may drop the last other copy, or the object holding this one.
    const std::shared_ptr<CancelState> keep = state_;
    keep->cancel();
}

#include "moc_CancelToken.cpp"
