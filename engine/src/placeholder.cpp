// engine sources
