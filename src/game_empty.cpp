// Keeps the gameplay library non-empty before its first component lands.
