namespace vw {}
