"""The art generator's modules; tools/make-art.py runs them."""
