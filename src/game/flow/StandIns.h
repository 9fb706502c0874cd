#pragma once
// Engine kinds that are still being written (animation, physics, particles, UI text). Game code
// names them only through these aliases, so each one switches to the real type in one place.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

using AnimatorRef = vw::Ref<vw::Behaviour>;     // an animation state machine
using RigidbodyRef = vw::Ref<vw::Component>;    // a 2D physics body
using ColliderRef = vw::Ref<vw::Component>;     // a 2D collider
using ParticlesRef = vw::Ref<vw::Component>;    // a particle effect
using PlayerInputRef = vw::Ref<vw::Component>;  // a player-input component
using UiText = vw::Component;                   // an on-screen text element
