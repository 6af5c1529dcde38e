/*
 * Ties each method of the vocabulary to the single unit that runs it, and takes the method's kind
 * from that unit, so a null unit means adjustment to kindOf.
 */
#include "study/methods/choice_method.h"

namespace yabane {

// The registry's entries, each defined in its unit's file.
const ChoiceMethod& constantStimuli();
const ChoiceMethod& staircaseMethod();
const ChoiceMethod& questMethod();
const ChoiceMethod& weightedStaircaseMethod();

const ChoiceMethod* choiceMethod(Method method)
{
    switch (method) {
    case Method::Adjustment:
        return nullptr;
    case Method::Constant:
        return &constantStimuli();
    case Method::Staircase:
        return &staircaseMethod();
    case Method::Quest:
        return &questMethod();
    case Method::Weighted:
        return &weightedStaircaseMethod();
    }
    // Reached by a value no case takes, which kindOf then treats as adjustment.
    return nullptr;
}

MethodKind kindOf(Method method)
{
    const ChoiceMethod* unit = choiceMethod(method);
    return unit ? unit->kind() : kAdjustmentKind;
}

}  // namespace yabane
