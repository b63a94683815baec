#pragma once

// Something that finishes on a later frame (a background scene load, a download): tasks wait
// for it with co_await, the caller may poll it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool IsDone() const { return done_; }
    float Progress() const { return progress_; }

protected:
    void SetProgress(float progress) { progress_ = progress; }
    void Finish()
    {
        progress_ = 1.0f;
        done_ = true;
    }

private:
    float progress_ = 0.0f;
    bool done_ = false;
};
