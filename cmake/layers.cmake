# Layer rules: which libraries a layer may link. A library that reaches above its layer (db/ using
# Qt Widgets, say) fails the configure step, so the rule is kept by the build and not by review.
set_property(GLOBAL PROPERTY TORVANE_LAYER_TARGETS "")

# torvane_layer(<target> ALLOWED <lib>...): record the libraries <target> may link.
function(torvane_layer target)
  cmake_parse_arguments(L "" "" "ALLOWED" ${ARGN})
  set_property(TARGET ${target} PROPERTY TORVANE_ALLOWED ${L_ALLOWED})
  set_property(GLOBAL APPEND PROPERTY TORVANE_LAYER_TARGETS ${target})
endfunction()

function(torvane_check_layers)
  get_property(targets GLOBAL PROPERTY TORVANE_LAYER_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(allowed ${t} TORVANE_ALLOWED)
    get_target_property(libs ${t} LINK_LIBRARIES)
    get_target_property(ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(lib IN LISTS libs ilibs)
      # Qt's resource objects of the target itself are part of it, not a layer below.
      if(lib AND NOT lib IN_LIST allowed AND NOT lib MATCHES "^\\$<"
         AND NOT lib MATCHES "^${t}_resources_[0-9]+$")
        message(FATAL_ERROR "Layer rule broken: ${t} links ${lib}; allowed: ${allowed}")
      endif()
    endforeach()
  endforeach()
endfunction()
