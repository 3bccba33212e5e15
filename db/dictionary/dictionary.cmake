# The dictionary layer's installer and its SQL files, built into torvane_db as resources under
# :/dictionary. Every numbered file of db/dictionary is part of the layer.
file(GLOB torvane_dictionary_sql CONFIGURE_DEPENDS
     RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/dictionary/[0-9]*.sql)
target_sources(torvane_db PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/dictionaryinstall.cpp)
qt_add_resources(torvane_db torvane_dictionary PREFIX / FILES ${torvane_dictionary_sql})
