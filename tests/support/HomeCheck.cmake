# The HOME every test and benchmark run sees: an empty folder of the build tree.
# Runs never write there (their saves go to temporary folders), so after the run
# anything in it is a fault that would have landed in the player's own home.
#   cmake -DHOME_DIR=<folder> -DMODE=prepare -P HomeCheck.cmake   empties it
#   cmake -DHOME_DIR=<folder> -DMODE=check -P HomeCheck.cmake     fails if something appeared
if(NOT HOME_DIR)
  message(FATAL_ERROR "HomeCheck.cmake needs -DHOME_DIR=<folder>")
endif()
if(MODE STREQUAL "prepare")
  file(REMOVE_RECURSE "${HOME_DIR}")
  file(MAKE_DIRECTORY "${HOME_DIR}")
elseif(MODE STREQUAL "check")
  file(GLOB_RECURSE written LIST_DIRECTORIES true "${HOME_DIR}/*")
  if(written)
    list(JOIN written "\n  " listing)
    message(FATAL_ERROR "the run wrote into its HOME (${HOME_DIR}):\n  ${listing}")
  endif()
  message(STATUS "nothing was written into ${HOME_DIR}")
else()
  message(FATAL_ERROR "HomeCheck.cmake: MODE is prepare or check")
endif()
