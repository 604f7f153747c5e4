/*
 * Declares a base that bends the progress of one interval action along a curve, and the concrete
 * curves, stamped out by two macros. The base drives the inner action through start, update and
 * stop and asks the virtual ease() for the bent fraction, so a concrete class supplies its curve
 * plus create, copy and reverse.
 */
#pragma once
#include "engine/action/Action.h"

namespace engine {

// Wraps an interval action and bends its time curve. Every ease maps 0 to 0 and 1 to exactly 1, so an eased
// move still ends on its target.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    // Called for t strictly inside the run. The result may leave the range 0 to 1, as the back and
    // elastic curves do.
    virtual float ease(float t) const = 0;
    // Retained by init and released by the destructor; start, stop and update rely on it, so init
    // must have succeeded.
    ActionInterval* m_inner = nullptr;
};

// Eases with a rate (t to the power of rate).
class EaseRateAction : public ActionEase {
public:
    // The rate is stored as given. EaseOut and the reverse divide by it, so it must not be 0.
    bool init(ActionInterval* action, float rate);
    float getRate() const { return m_rate; }

protected:
    float m_rate = 2;
};

// A new ease takes three steps: a line here, one with the matching define macro in Eases.cpp, and
// a hand-written ease() there.
#define TOVA_DECLARE_EASE(NAME)                      \
    class NAME : public ActionEase {                 \
    public:                                          \
        static NAME* create(ActionInterval* action); \
        NAME* copy() const override;                 \
        ActionInterval* reverse() const override;    \
                                                     \
    protected:                                       \
        float ease(float t) const override;          \
    };

#define TOVA_DECLARE_RATE_EASE(NAME)                             \
    class NAME : public EaseRateAction {                         \
    public:                                                      \
        static NAME* create(ActionInterval* action, float rate); \
        NAME* copy() const override;                             \
        ActionInterval* reverse() const override;                \
                                                                 \
    protected:                                                   \
        float ease(float t) const override;                      \
    };

TOVA_DECLARE_RATE_EASE(EaseIn)
TOVA_DECLARE_RATE_EASE(EaseOut)
TOVA_DECLARE_RATE_EASE(EaseInOut)
TOVA_DECLARE_EASE(EaseBackIn)
TOVA_DECLARE_EASE(EaseBackOut)
TOVA_DECLARE_EASE(EaseBackInOut)
TOVA_DECLARE_EASE(EaseBounceIn)
TOVA_DECLARE_EASE(EaseBounceOut)
TOVA_DECLARE_EASE(EaseBounceInOut)
TOVA_DECLARE_EASE(EaseSineIn)
TOVA_DECLARE_EASE(EaseSineOut)
TOVA_DECLARE_EASE(EaseSineInOut)
TOVA_DECLARE_EASE(EaseExponentialIn)
TOVA_DECLARE_EASE(EaseExponentialOut)
TOVA_DECLARE_EASE(EaseElasticOut)

#undef TOVA_DECLARE_EASE
#undef TOVA_DECLARE_RATE_EASE

}  // namespace engine
