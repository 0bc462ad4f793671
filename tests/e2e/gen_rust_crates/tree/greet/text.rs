pub const PREFIX: &str = "Greetings";
