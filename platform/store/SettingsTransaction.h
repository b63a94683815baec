#pragma once

class SettingsStore;

// Groups the changes made to a store while it lives: they reach the file together when Commit()
// is called, or not at all, so a process killed halfway leaves the earlier values whole. A group
// dropped without Commit() is rolled back. A change that fails spoils its group: nothing of it is
// stored, and the failure is reported as every store failure is.
//
// Groups nest: an inner one joins the outermost, whose Commit() stores them all; an inner one
// rolled back or spoilt rolls back the whole. Reads inside a group see its changes.
class SettingsTransaction {
public:
    explicit SettingsTransaction(SettingsStore& store);
    ~SettingsTransaction();
    SettingsTransaction(const SettingsTransaction&) = delete;
    SettingsTransaction& operator=(const SettingsTransaction&) = delete;

    // Ends the group. True when its changes are stored; for an inner group, when nothing of the
    // whole has failed so far (the outermost decides).
    bool Commit();

private:
    SettingsStore& store_;
    bool ended_ = false;
};
