# Pictures of the levels for the level selection strip, taken at build time: one headless frame of
# each level, drawn without its UI, so a tab always shows its level as it is. A level whose picture
# cannot be taken gets the generated placeholder picture.
#   cmake -DEXE=veilwood -DCONTENT=content -DGENERATED=build/generated -DOUT=dir -DSTAMP=file -P levelshots.cmake
cmake_minimum_required(VERSION 3.25)
file(READ "${CONTENT}/project.json" project)
string(JSON count LENGTH "${project}" buildList)
file(MAKE_DIRECTORY "${OUT}")
set(placeholder "${GENERATED}/sprites/menu_level_placeholder.png")
set(data "${OUT}/.data")
foreach(level RANGE 0 22)
  math(EXPR index "${level} + 2")
  set(scene "")
  if(index LESS count)
    string(JSON scene GET "${project}" buildList ${index})
  endif()
  set(picture "${OUT}/level${level}.png")
  file(REMOVE "${picture}")
  if(NOT scene STREQUAL "")
    # Small and only one frame drawn: the whole strip costs well under a second per level.
    execute_process(
      COMMAND "${EXE}" --headless --level ${level} --frames 3 --size 384x216 --world-only
              --data-dir "${data}" --screenshot "3:${picture}"
      RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0 OR NOT EXISTS "${picture}")
      message(WARNING "no picture of level ${level} (${scene}): its tab shows the placeholder")
    endif()
  endif()
  if(NOT EXISTS "${picture}")
    file(COPY_FILE "${placeholder}" "${picture}")
  endif()
endforeach()
file(REMOVE_RECURSE "${data}")
file(TOUCH "${STAMP}")
