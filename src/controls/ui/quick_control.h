#pragma once

// What every quick control has beside its widget: it is in the control registry while it lives,
// and it takes the global defaults of its kind when created and whenever ForceDefaults is
// switched on. The widget class comes first among the bases; control is that widget.
class TQuickControl {
public:
    explicit TQuickControl(const void* control);
    virtual ~TQuickControl();
    TQuickControl(const TQuickControl&) = delete;
    TQuickControl& operator=(const TQuickControl&) = delete;

    bool ForceDefaults() const { return forceDefaults_; }
    // Switched on, applies the defaults.
    virtual void SetForceDefaults(bool force);
    // Copies the defaults of the control's kind into its properties and repaints.
    virtual void ApplyDefaults() = 0;
    // Applies the defaults when ForceDefaults is on.
    void ReapplyDefaults();

protected:
    void StoreForceDefaults(bool force) { forceDefaults_ = force; }

private:
    const void* control_;
    bool forceDefaults_ = true;
};
