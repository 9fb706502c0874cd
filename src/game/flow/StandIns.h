#pragma once
// The engine kinds that game fields name, in one place.
#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"

using AnimatorRef = vw::Ref<vw::Animator>;         // an animation state machine
using RigidbodyRef = vw::Ref<vw::Rigidbody2D>;     // a 2D physics body
using ColliderRef = vw::Ref<vw::Collider2D>;       // a 2D collider
using ParticlesRef = vw::Ref<vw::ParticleSystem>;  // a particle effect
using PlayerInputRef = vw::Ref<vw::Component>;     // a player-input component
using UiText = vw::Component;                      // an on-screen text element
