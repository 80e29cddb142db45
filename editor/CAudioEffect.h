#pragma once

#include <cstdint>

#include "platform/AudioEffectX.h"

class CCEditor;

// The effect object of the editor's plug-in shape. It processes no audio; it exists to own the
// editor, which the base class deletes with it.
class CAudioEffect : public platform::AudioEffectX {
public:
    CAudioEffect(platform::AudioHostCallback host, std::int32_t programCount, std::int32_t parameterCount);
    ~CAudioEffect() override;

    void processReplacing(float** inputs, float** outputs, std::int32_t sampleFrames) override;

    // The editor made by the constructor; also the base's own editor, which it deletes.
    CCEditor* m_editor;
};
