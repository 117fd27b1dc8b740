// The VST2 headers come from FST. Its speaker arrangement has a flexible array
// member, while the framework's VST2 code expects room for eight speakers in
// the struct itself; hosting a plug-in built against FST's layout corrupted
// the heap. Rename FST's type and provide the layout the framework expects.
#pragma once

#define VstSpeakerArrangement FstVariableSpeakerArrangement
#include <pluginterfaces/fst/aeffectx.h>
#undef VstSpeakerArrangement

struct VstSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
};
