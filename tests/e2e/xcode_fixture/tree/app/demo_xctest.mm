// Test cases of the demo application.
