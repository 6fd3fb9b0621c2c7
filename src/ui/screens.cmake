# The screens' controllers and list models (home shell, awaiting screen, downloads screen):
# plain QObjects and item models over the services, with no Qt Quick in them, so that they build
# and are tested on their own.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Qml)

file(GLOB screens_sources CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/lists/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/lists/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/home/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/home/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/awaiting/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/awaiting/*.h
  ${CMAKE_CURRENT_SOURCE_DIR}/ui/downloads/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/downloads/*.h)
add_library(vorna_screens STATIC ${screens_sources})
target_include_directories(vorna_screens PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_compile_options(vorna_screens PRIVATE ${VORNA_WARNINGS})
target_link_libraries(vorna_screens PUBLIC vorna Qt6::Gui Qt6::Qml)
