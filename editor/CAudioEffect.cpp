/*
 * Gives every effect object its own editor, built with a pointer back to the effect; the audio
 * callback writes nothing.
 */
#include "editor/CAudioEffect.h"

#include "editor/CCEditor.h"

CAudioEffect::CAudioEffect(platform::AudioHostCallback host, std::int32_t programCount, std::int32_t parameterCount)
    : AudioEffectX(host, programCount, parameterCount), m_editor(new CCEditor(this))
{
}

CAudioEffect::~CAudioEffect() = default;

void CAudioEffect::processReplacing(float** /*inputs*/, float** /*outputs*/, std::int32_t /*sampleFrames*/) {}
