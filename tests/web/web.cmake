# The board's page: its request checks and messages in C++, and the page
# itself in a real browser (headless Chromium through Selenium), driving
# the program as a person would.
add_test_program(web_tests web)
target_link_libraries(web_tests PRIVATE sim_app)
