/*
 * Ties one group of store writes to an object's lifetime; ended_ makes sure that EndGroup runs
 * only once per group.
 */
#include "platform/store/SettingsTransaction.h"

#include "platform/store/SettingsStore.h"

SettingsTransaction::SettingsTransaction(SettingsStore& store) : store_(store) { store_.BeginGroup(); }

SettingsTransaction::~SettingsTransaction()
{
    if (!ended_)
        store_.EndGroup(false);
}

bool SettingsTransaction::Commit()
{
    if (ended_)
        return false;
    ended_ = true;
    return store_.EndGroup(true);
}
