# Layer rules: which libraries a layer may link. A library that reaches above its layer (db/ using
# Qt Widgets, say) fails the configure step, so the rule is kept by the build and not by review.
# Two checks: every link must be named in the library's ALLOWED list, and a link to another of
# our libraries must not go to a higher layer number, even when the ALLOWED list names it.
set_property(GLOBAL PROPERTY TORVANE_LAYER_TARGETS "")

# torvane_layer(<target> LAYER <n> ALLOWED <lib>...): record <target>'s layer (its number in the
# README's layout table, 1 at the bottom) and the libraries it may link.
function(torvane_layer target)
  cmake_parse_arguments(L "" "LAYER" "ALLOWED" ${ARGN})
  if(NOT L_LAYER MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "torvane_layer(${target}): LAYER <n> is missing; give the number of its "
                        "layer in the README's layout table")
  endif()
  set_property(TARGET ${target} PROPERTY TORVANE_LAYER ${L_LAYER})
  set_property(TARGET ${target} PROPERTY TORVANE_ALLOWED ${L_ALLOWED})
  set_property(GLOBAL APPEND PROPERTY TORVANE_LAYER_TARGETS ${target})
endfunction()

function(torvane_check_layers)
  get_property(targets GLOBAL PROPERTY TORVANE_LAYER_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(layer ${t} TORVANE_LAYER)
    get_target_property(allowed ${t} TORVANE_ALLOWED)
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs ilibs)
      # Qt's resource objects of the target itself are part of it, not a layer below.
      if(NOT lib OR lib MATCHES "^\\$<" OR lib MATCHES "^${t}_resources_[0-9]+$")
        continue()
      endif()
      if(NOT lib IN_LIST allowed)
        message(FATAL_ERROR "Layer rule broken: ${t} links ${lib}; allowed: ${allowed}")
      endif()
      if(TARGET ${lib})
        get_target_property(libLayer ${lib} TORVANE_LAYER)
        if(libLayer AND libLayer GREATER layer)
          message(FATAL_ERROR "Layer rule broken: ${t} (layer ${layer}) links ${lib}, which is "
                              "in layer ${libLayer} above it")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
