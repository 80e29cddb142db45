#pragma once

#include "platform/AudioEffect.h"

namespace platform {

// The extended effect base; the editor needs nothing of it beyond AudioEffect.
class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;
};

}  // namespace platform
